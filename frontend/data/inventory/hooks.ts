import {
  queryOptions,
  useInfiniteQuery,
  useMutation,
  useQuery,
  useQueryClient,
} from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { isPresentId, type MaybeId } from "@/data/ids";
import { invalidateKeys, useInvalidatingMutation } from "@/data/mutations";
import { idQuery, pagedQuery, PICKER_PAGE_SIZE } from "@/data/queries";
import { inventoryKeys, taskKeys } from "./keys";
import {
  adjustStockMovements,
  approveStockAudit,
  createAdjustmentAudit,
  createStockAudit,
  createStockMovement,
  createStockTransfer,
  getBranchStock,
  getBranchStockOfItems,
  getBranchStockPage,
  getInventoryActivity,
  getItemStockByBranch,
  getPendingStockTasks,
  rejectStockAudit,
  setAllowNegativeStock,
  setBranchItemActive,
  startStockAudit,
  submitStockCount,
  transferStockBatch,
  updateAuditItemCount,
} from "./service";
import type {
  AdjustmentAuditInput,
  BranchStockPageParams,
  CountedLine,
  StockAuditInput,
  StockMovementInput,
  StockTransferBatchInput,
  StockTransferInput,
} from "./types";

type UserId = string | null | undefined;

// What a stock change touches on screen: the stock table and the history of each branch.
function stockKeysOf(...branchIds: number[]) {
  return [...new Set(branchIds)].flatMap((branchId) => [
    inventoryKeys.branch(branchId),
    inventoryKeys.activity(branchId),
  ]);
}

export const branchStockQuery = idQuery(inventoryKeys.branch, getBranchStock);

export function useBranchStock(client: BackendClient, branchId: MaybeId) {
  return useQuery(branchStockQuery(client, branchId));
}

export function branchStockPageQuery(client: BackendClient, params: BranchStockPageParams) {
  return queryOptions({
    queryKey: inventoryKeys.branchPage(params),
    queryFn: () => getBranchStockPage(client, params),
    enabled: isPresentId(params.branchId),
  });
}

export function useBranchStockPage(client: BackendClient, params: BranchStockPageParams) {
  return useQuery(branchStockPageQuery(client, params));
}

// The branch's stock rows whose item name holds the text, by name, page by page: what the
// new audit offers.
export function branchStockSearchQuery(
  client: BackendClient,
  branchId: MaybeId,
  search: string,
  pageSize = PICKER_PAGE_SIZE,
) {
  return pagedQuery(
    inventoryKeys.branchSearch(branchId ?? 0, search),
    (page) =>
      getBranchStockPage(client, {
        branchId: Number(branchId),
        page,
        pageSize,
        search,
        sortBy: "name",
        sortDirection: "asc",
      }),
    isPresentId(branchId),
  );
}

export function useBranchStockSearch(client: BackendClient, branchId: MaybeId, search: string) {
  return useInfiniteQuery(branchStockSearchQuery(client, branchId, search));
}

export function branchStockOfItemsQuery(
  client: BackendClient,
  branchId: MaybeId,
  itemIds: readonly number[],
) {
  return queryOptions({
    queryKey: inventoryKeys.branchItems(branchId ?? 0, itemIds),
    queryFn: () => getBranchStockOfItems(client, Number(branchId), itemIds),
    enabled: isPresentId(branchId) && itemIds.length > 0,
  });
}

export function useBranchStockOfItems(
  client: BackendClient,
  branchId: MaybeId,
  itemIds: readonly number[],
) {
  return useQuery(branchStockOfItemsQuery(client, branchId, itemIds));
}

export const inventoryActivityQuery = idQuery(inventoryKeys.activity, getInventoryActivity);

export function useInventoryActivity(client: BackendClient, branchId: MaybeId) {
  return useQuery(inventoryActivityQuery(client, branchId));
}

export const itemStockByBranchQuery = idQuery(inventoryKeys.itemStock, getItemStockByBranch);

export function useItemStockByBranch(client: BackendClient, itemId: MaybeId) {
  return useQuery(itemStockByBranchQuery(client, itemId));
}

export function pendingStockTasksQuery(
  client: BackendClient,
  branchId: MaybeId,
  operatorId: MaybeId,
) {
  return queryOptions({
    queryKey: taskKeys.pending(branchId ?? 0, operatorId ?? 0),
    queryFn: () => getPendingStockTasks(client, Number(branchId), Number(operatorId)),
    enabled: isPresentId(branchId) && isPresentId(operatorId),
  });
}

export function usePendingStockTasks(
  client: BackendClient,
  branchId: MaybeId,
  operatorId: MaybeId,
) {
  return useQuery(pendingStockTasksQuery(client, branchId, operatorId));
}

export function useCreateStockMovement(client: BackendClient, userId: UserId, operatorId: MaybeId) {
  return useInvalidatingMutation(
    (movement: StockMovementInput) =>
      createStockMovement(client, { ...movement, user_id: userId, operator_id: operatorId }),
    (movement) => stockKeysOf(movement.branch_id),
  );
}

export function useAdjustStockBatch(client: BackendClient, userId: UserId, operatorId: MaybeId) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (movements: StockMovementInput[]) =>
      adjustStockMovements(client, movements, { user_id: userId, operator_id: operatorId }),
    // The batches go one by one, so a failure can come after earlier branches were already
    // changed: their stock is refreshed either way.
    onSettled: (_count, _error, movements) =>
      invalidateKeys(queryClient, stockKeysOf(...movements.map((line) => line.branch_id))),
  });
}

export function useCreateStockTransfer(client: BackendClient, userId: UserId, operatorId: MaybeId) {
  return useInvalidatingMutation(
    (transfer: StockTransferInput) =>
      createStockTransfer(client, { ...transfer, user_id: userId, operator_id: operatorId }),
    (transfer) => stockKeysOf(transfer.source_branch_id, transfer.destination_branch_id),
  );
}

export function useTransferStockBatch(client: BackendClient, userId: UserId, operatorId: MaybeId) {
  return useInvalidatingMutation(
    (transfer: StockTransferBatchInput) =>
      transferStockBatch(client, transfer, { user_id: userId, operator_id: operatorId }),
    (transfer) => stockKeysOf(transfer.source_branch_id, transfer.destination_branch_id),
  );
}

export function useCreateAdjustmentAudit(client: BackendClient) {
  return useInvalidatingMutation(
    (input: AdjustmentAuditInput) => createAdjustmentAudit(client, input),
    (input) => stockKeysOf(input.branch_id),
  );
}

export function useCreateStockAudit(client: BackendClient, creatorUserId: UserId) {
  return useInvalidatingMutation(
    (input: StockAuditInput) => createStockAudit(client, input, creatorUserId),
    (input) => [inventoryKeys.activity(input.branch_id)],
  );
}

export function useUpdateAuditItemCount(client: BackendClient) {
  return useMutation({
    mutationFn: (line: { audit_id: number; item_id: number; counted_qty: number }) =>
      updateAuditItemCount(client, line),
  });
}

export function useApproveStockAudit(client: BackendClient, userId: UserId) {
  return useInvalidatingMutation(
    (auditId: number) => approveStockAudit(client, auditId, userId),
    [inventoryKeys.all],
  );
}

export function useRejectStockAudit(client: BackendClient) {
  return useInvalidatingMutation(
    (auditId: number) => rejectStockAudit(client, auditId),
    [inventoryKeys.all],
  );
}

export function useSetAllowNegativeStock(client: BackendClient) {
  return useInvalidatingMutation(
    (change: { branchId: number; itemId: number; allowNegativeStock: boolean }) =>
      setAllowNegativeStock(client, change.branchId, change.itemId, change.allowNegativeStock),
    (change) => [inventoryKeys.branch(change.branchId)],
  );
}

export function useSetBranchItemActive(client: BackendClient) {
  return useInvalidatingMutation(
    (change: { branchId: number; itemId: number; isActive: boolean }) =>
      setBranchItemActive(client, change.branchId, change.itemId, change.isActive),
    (change) => [inventoryKeys.branch(change.branchId)],
  );
}

export function useStartStockAudit(client: BackendClient, branchId: number, operatorId: number) {
  return useInvalidatingMutation(
    (auditId: number) => startStockAudit(client, auditId, operatorId),
    [taskKeys.pending(branchId, operatorId)],
  );
}

export function useSubmitStockCount(client: BackendClient, branchId: number, operatorId: number) {
  return useInvalidatingMutation(
    (count: { auditId: number; items: CountedLine[]; operatorNotes?: string | null }) =>
      submitStockCount(client, count.auditId, count.items, count.operatorNotes),
    [taskKeys.pending(branchId, operatorId)],
  );
}
