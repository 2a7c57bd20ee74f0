import type { UseMutationResult } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState } from "react";
import { toast } from "@/ui/toast";
import { supabase, type BackendClient } from "@/data/client";
import { useBranchesWithShops } from "@/data/branch/hooks";
import {
  useAdjustStockBatch,
  useApproveStockAudit,
  useBranchStockPage,
  useCreateAdjustmentAudit,
  useCreateStockAudit,
  useCreateStockMovement,
  useCreateStockTransfer,
  useInventoryActivity,
  useRejectStockAudit,
  useSetAllowNegativeStock,
  useSetBranchItemActive,
  useTransferStockBatch,
} from "@/data/inventory/hooks";
import type {
  AdjustmentAuditLine,
  BranchStockRow,
  StockAuditInput,
  StockAuditWithDetails,
  StockMovementInput,
  StockTransferBatchInput,
  StockTransferInput,
} from "@/data/inventory/types";
import { useOperator, useOperators } from "@/data/operator/hooks";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useWriteInDoubt } from "@/data/use-write-in-doubt";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { WriteInDoubtNotice } from "@/ui/write-in-doubt-notice";
import { ActivityToolbar } from "./activity-toolbar";
import { failureText } from "./failure-text";
import { ALL_PEOPLE, filterActivity } from "./activity-people";
import { BatchStockAdjustmentDialog } from "./batch-stock-adjustment-dialog";
import {
  BranchInventoryTable,
  type BulkAction,
  type FlagFilter,
  type SortDirection,
  type StockSortColumn,
} from "./branch-inventory-table";
import { BulkTransferDialog } from "./bulk-transfer-dialog";
import { InventoryActivityTable } from "./inventory-activity-table";
import { InventoryPageHeader, InventoryToolbar } from "./inventory-toolbar";
import { NewStockAuditDialog } from "./new-stock-audit-dialog";
import { OversellSettingDialog } from "./oversell-setting-dialog";
import { QuickAdjustmentDialog } from "./quick-adjustment-dialog";
import { StockAuditDetailDialog } from "./stock-audit-detail-dialog";
import { changedAuditLines } from "./stock-quantities";
import { StockTransferDialog } from "./stock-transfer-dialog";

const NOTHING_TO_ADJUST = "El stock ya tiene esos valores: no se registró ningún ajuste.";

const PAGE_SIZE = 50;

type OpenDialog =
  | { kind: "quick" | "transfer" | "oversell"; row: BranchStockRow }
  | { kind: "batch" | "bulkTransfer" | "newAudit" }
  | { kind: "audit"; audit: StockAuditWithDetails }
  | null;

const flagOf = (filter: FlagFilter) => (filter === "ALL" ? null : filter === "YES");

// A stock write of the open dialog whose outcome is unknown is told in that dialog, which keeps
// its values, with the person's two ways forward: what each of them does.
interface StockWriteInDoubt {
  dialog: OpenDialog;
  done: () => void;
  sendAgain: () => void;
}

type StockMutation<V> = Pick<UseMutationResult<unknown, Error, V>, "mutateAsync">;

export function InventoryPage() {
  const businessId = useTerminalStore((state) => state.terminalData?.businessId);
  const defaultBranchId = useTerminalStore((state) => state.terminalData?.branchId);
  const operatorId = useOperatorStore((state) => state.currentOperator?.id ?? null);
  const { data: operator } = useOperator(supabase, operatorId);
  if (!businessId) return null;
  return (
    <InventoryView
      client={supabase}
      businessId={businessId}
      defaultBranchId={defaultBranchId ?? null}
      userId={operator?.user_id ?? null}
      operatorId={operatorId}
    />
  );
}

export interface InventoryViewProps {
  client: BackendClient;
  businessId: number;
  defaultBranchId: number | null;
  userId: string | null;
  operatorId: number | null;
}

export function InventoryView({
  client,
  businessId,
  defaultBranchId,
  userId,
  operatorId,
}: InventoryViewProps) {
  const [chosenBranchId, setChosenBranchId] = useState<number | null>(defaultBranchId);
  const [search, setSearch] = useState("");
  const [oversellFilter, setOversellFilter] = useState<FlagFilter>("ALL");
  const [activeFilter, setActiveFilter] = useState<FlagFilter>("ALL");
  const [page, setPage] = useState(1);
  const [sortBy, setSortBy] = useState<StockSortColumn>("name");
  const [sortDirection, setSortDirection] = useState<SortDirection>("asc");
  const [personFilter, setPersonFilter] = useState(ALL_PEOPLE);
  const [bulkRows, setBulkRows] = useState<BranchStockRow[]>([]);
  const [dialog, setDialog] = useState<OpenDialog>(null);
  const stockWrite = useWriteInDoubt<StockWriteInDoubt>();

  const branchesQuery = useBranchesWithShops(client, businessId);
  const branches = branchesQuery.data ?? [];
  // Without a branch of its own the terminal shows the business's first one.
  const selectedBranchId = chosenBranchId ?? branches[0]?.id ?? null;

  const pageQuery = useBranchStockPage(client, {
    branchId: selectedBranchId ?? 0,
    page,
    pageSize: PAGE_SIZE,
    search,
    sortBy,
    sortDirection,
    allowNegativeStock: flagOf(oversellFilter),
    isActive: flagOf(activeFilter),
  });
  const activityQuery = useInventoryActivity(client, selectedBranchId);
  const operatorsQuery = useOperators(client, businessId);

  const createMovement = useCreateStockMovement(client, userId, operatorId);
  const adjustBatch = useAdjustStockBatch(client, userId, operatorId);
  const createTransfer = useCreateStockTransfer(client, userId, operatorId);
  const transferBatch = useTransferStockBatch(client, userId, operatorId);
  const createAudit = useCreateStockAudit(client, userId);
  const approveAudit = useApproveStockAudit(client, userId);
  const rejectAudit = useRejectStockAudit(client);
  const createAdjustmentAudit = useCreateAdjustmentAudit(client);
  const setAllowNegative = useSetAllowNegativeStock(client);
  const setActive = useSetBranchItemActive(client);

  const rows = pageQuery.data?.items ?? [];
  // Every row the table has shown for the branch, so rows ticked on an earlier page still
  // reach a bulk action.
  const shownRows = useRef(new Map<number, BranchStockRow>());
  useEffect(() => shownRows.current.clear(), [selectedBranchId]);
  useEffect(() => {
    for (const row of pageQuery.data?.items ?? []) shownRows.current.set(row.item_id, row);
  }, [pageQuery.data]);
  const totalPages = Math.ceil((pageQuery.data?.count ?? 0) / PAGE_SIZE);
  const operators = operatorsQuery.data ?? [];

  // What the table lists changes: it starts again at page 1.
  const fromFirstPage =
    <T,>(set: (value: T) => void) =>
    (value: T) => {
      set(value);
      setPage(1);
    };
  const changeBranch = fromFirstPage(setChosenBranchId);
  // Stable, so the search box's pending report survives the screen's refreshes.
  const changeSearch = useCallback((text: string) => {
    setSearch(text);
    setPage(1);
  }, []);

  const close = () => {
    setDialog(null);
    setBulkRows([]);
    stockWrite.clearDoubt();
  };
  const succeed = (message: string) => () => {
    toast.success(message);
    close();
  };
  const fail = (fallback: string) => (error: unknown) => toast.error(failureText(error, fallback));

  // A stock write from the open dialog: done, it says so and the dialog closes (unless the
  // person closed it meanwhile); refused, the toast says why; in doubt, the dialog keeps its
  // values and says what is known. Sent again from there, it is the same write, looked for
  // before anything goes.
  const write = <V,>(mutation: StockMutation<V>, variables: V, done: string, failed: string) => {
    const from = dialog;
    const succeeded = () => {
      toast.success(done);
      if (!stockWrite.isLeft()) close();
    };
    void stockWrite.submit(async () => {
      try {
        await mutation.mutateAsync(variables);
      } catch (error) {
        const inDoubt = stockWrite.holdDoubt(error, {
          dialog: from,
          done: succeeded,
          sendAgain: () => write(mutation, variables, done, failed),
        });
        if (!inDoubt) fail(failed)(error);
        return;
      }
      succeeded();
    });
  };

  const quickMovement = (movement: StockMovementInput) =>
    write(
      createMovement,
      movement,
      "Movimiento registrado exitosamente",
      "Error al registrar el movimiento",
    );

  const quickAbsolute = (row: BranchStockRow, newQuantity: number, note: string) => {
    if (!userId) return;
    if (newQuantity === row.current_stock) {
      toast.info(NOTHING_TO_ADJUST);
      close();
      return;
    }
    write(
      createAdjustmentAudit,
      {
        branch_id: row.branch_id,
        user_id: userId,
        note: note || null,
        items: [{ item_id: row.item_id, current_qty: row.current_stock, new_qty: newQuantity }],
      },
      "Ajuste registrado con auditoría de trazabilidad",
      "Error al registrar el ajuste",
    );
  };

  const batchMovements = (movements: StockMovementInput[]) =>
    write(
      adjustBatch,
      movements,
      `${movements.length} movimientos registrados correctamente.`,
      "Error al procesar el lote",
    );

  const batchAbsolute = (lines: AdjustmentAuditLine[], note: string) => {
    if (!userId || !selectedBranchId) return;
    // Lines already at their value are not sent, and the toast counts only what was.
    const changed = changedAuditLines(lines);
    if (changed.length === 0) {
      toast.info(NOTHING_TO_ADJUST);
      close();
      return;
    }
    write(
      createAdjustmentAudit,
      { branch_id: selectedBranchId, user_id: userId, note: note || null, items: changed },
      `Ajuste de ${changed.length} producto(s) registrado con auditoría`,
      "Error al registrar el ajuste",
    );
  };

  const singleTransfer = (transfer: StockTransferInput) =>
    write(
      createTransfer,
      transfer,
      "Transferencia registrada exitosamente",
      "Error al registrar la transferencia",
    );

  const bulkTransfer = (transfer: StockTransferBatchInput) =>
    write(
      transferBatch,
      transfer,
      `${transfer.items.length} productos transferidos correctamente.`,
      "Error al procesar la transferencia masiva",
    );

  const saveOversell = (row: BranchStockRow, allowNegativeStock: boolean) =>
    setAllowNegative.mutate(
      { branchId: row.branch_id, itemId: row.item_id, allowNegativeStock },
      {
        onSuccess: succeed("Preferencia de venta actualizada"),
        onError: fail("Error al actualizar la preferencia"),
      },
    );

  const toggleActive = (row: BranchStockRow) => {
    const isActive = !row.is_active;
    if (
      !isActive &&
      !window.confirm(`¿Estás seguro de que deseas desactivar "${row.item.name}" del inventario?`)
    ) {
      return;
    }
    setActive.mutate(
      { branchId: row.branch_id, itemId: row.item_id, isActive },
      {
        onSuccess: () =>
          toast.success(
            isActive ? "Producto activado en el inventario" : "Producto desactivado del inventario",
          ),
        onError: fail("Error al actualizar el estado del producto"),
      },
    );
  };

  const newAudit = (audit: StockAuditInput) =>
    write(createAudit, audit, "Auditoría creada correctamente", "Error al crear la auditoría");

  const approve = (audit: StockAuditWithDetails) =>
    write(approveAudit, audit.id, "Auditoría aprobada y stock ajustado", "Error al aprobar");

  const reject = (audit: StockAuditWithDetails) =>
    rejectAudit.mutate(audit.id, {
      onSuccess: succeed("Auditoría devuelta al cajero para recuento"),
      onError: fail("Error al rechazar"),
    });

  const bulkAction = (action: BulkAction, itemIds: number[]) => {
    const found = itemIds.flatMap((itemId) => {
      const row = shownRows.current.get(itemId);
      return row ? [row] : [];
    });
    setBulkRows(found);
    setDialog({ kind: action === "adjust" ? "batch" : "bulkTransfer" });
  };

  const dialogRow = dialog && "row" in dialog ? dialog.row : null;
  const shown = stockWrite.doubt;
  const fromThisDialog = shown?.context?.dialog === dialog ? shown?.context : undefined;
  const notice = shown && fromThisDialog && (
    <WriteInDoubtNotice
      message={shown.message}
      onRecorded={() => {
        stockWrite.decide("recorded");
        fromThisDialog.done();
      }}
      onSendAgain={() => {
        stockWrite.decide("not-recorded");
        fromThisDialog.sendAgain();
      }}
      disabled={stockWrite.busy}
    />
  );
  // A dialog closed while its write is under way is told the outcome when it comes.
  const onDialogOpenChange = (open: boolean) => {
    if (open) return;
    stockWrite.leave();
    close();
  };

  return (
    <div className="space-y-6">
      <InventoryPageHeader />
      <Tabs defaultValue="stock">
        <TabsList>
          <TabsTrigger value="stock">Estado de Inventario</TabsTrigger>
          <TabsTrigger value="activity">Movimientos y Auditorías</TabsTrigger>
        </TabsList>
        <TabsContent value="stock" className="space-y-4">
          <InventoryToolbar
            search={search}
            onSearchChange={changeSearch}
            selectedBranchId={selectedBranchId}
            onBranchChange={changeBranch}
            branches={branches}
            onBatchAdjust={() => {
              setBulkRows([]);
              setDialog({ kind: "batch" });
            }}
            onRefresh={() => void pageQuery.refetch()}
            isRefreshing={pageQuery.isFetching}
          />
          <BranchInventoryTable
            key={selectedBranchId ?? 0}
            rows={rows}
            read={pageQuery}
            selectedBranchId={selectedBranchId}
            search={search}
            page={page}
            totalPages={totalPages}
            onPageChange={setPage}
            onQuickAdjust={(row) => setDialog({ kind: "quick", row })}
            onTransfer={(row) => setDialog({ kind: "transfer", row })}
            onOversell={(row) => setDialog({ kind: "oversell", row })}
            onToggleActive={toggleActive}
            sortBy={sortBy}
            sortDirection={sortDirection}
            onSortChange={(column, direction) => {
              setSortBy(column);
              setSortDirection(direction);
            }}
            branchCount={branches.length}
            onBulkAction={bulkAction}
            oversellFilter={oversellFilter}
            onOversellFilterChange={fromFirstPage(setOversellFilter)}
            activeFilter={activeFilter}
            onActiveFilterChange={fromFirstPage(setActiveFilter)}
          />
        </TabsContent>
        <TabsContent value="activity" className="space-y-4">
          <ActivityToolbar
            personFilter={personFilter}
            onPersonFilterChange={setPersonFilter}
            people={operators}
            selectedBranchId={selectedBranchId}
            onBranchChange={changeBranch}
            branches={branches}
            onNewAudit={() => setDialog({ kind: "newAudit" })}
            onRefresh={() => void activityQuery.refetch()}
            isRefreshing={activityQuery.isFetching}
          />
          <InventoryActivityTable
            activity={filterActivity(activityQuery.data ?? [], personFilter)}
            read={activityQuery}
            onReviewAudit={(audit) => setDialog({ kind: "audit", audit })}
          />
        </TabsContent>
      </Tabs>

      <QuickAdjustmentDialog
        notice={notice}
        open={dialog?.kind === "quick"}
        onOpenChange={onDialogOpenChange}
        item={dialog?.kind === "quick" ? dialogRow : null}
        onSubmit={quickMovement}
        onAdjustmentAudit={quickAbsolute}
        isSaving={stockWrite.busy || setAllowNegative.isPending}
      />
      <BatchStockAdjustmentDialog
        notice={notice}
        open={dialog?.kind === "batch"}
        onOpenChange={onDialogOpenChange}
        client={client}
        businessId={businessId}
        branchId={selectedBranchId ?? 0}
        onSubmit={batchMovements}
        onAdjustmentAudit={batchAbsolute}
        isSaving={stockWrite.busy}
        initialItems={bulkRows}
      />
      <StockTransferDialog
        notice={notice}
        open={dialog?.kind === "transfer"}
        onOpenChange={onDialogOpenChange}
        item={dialog?.kind === "transfer" ? dialogRow : null}
        branches={branches}
        onSubmit={singleTransfer}
        isSaving={stockWrite.busy}
      />
      <BulkTransferDialog
        notice={notice}
        open={dialog?.kind === "bulkTransfer"}
        onOpenChange={onDialogOpenChange}
        sourceBranchId={selectedBranchId ?? 0}
        branches={branches}
        inventoryItems={bulkRows}
        onSubmit={bulkTransfer}
        isSaving={stockWrite.busy}
        initialItems={bulkRows}
      />
      <OversellSettingDialog
        open={dialog?.kind === "oversell"}
        onOpenChange={onDialogOpenChange}
        currentAllowNegativeStock={dialogRow?.allow_negative_stock ?? false}
        onConfirm={(allow) => dialogRow && saveOversell(dialogRow, allow)}
        isSaving={setAllowNegative.isPending}
        itemName={dialogRow?.item.name ?? ""}
      />
      <NewStockAuditDialog
        notice={notice}
        open={dialog?.kind === "newAudit"}
        onOpenChange={onDialogOpenChange}
        client={client}
        branchId={selectedBranchId ?? 0}
        operators={operators}
        onSubmit={newAudit}
        isSaving={stockWrite.busy}
      />
      <StockAuditDetailDialog
        notice={notice}
        open={dialog?.kind === "audit"}
        onOpenChange={onDialogOpenChange}
        audit={dialog?.kind === "audit" ? dialog.audit : null}
        onApprove={approve}
        onReject={reject}
        isSaving={stockWrite.busy}
      />
    </div>
  );
}
