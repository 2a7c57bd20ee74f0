import type { BackendClient } from "@/data/client";
import { pageOf, rowOf, rowsOf, unwrap, type CountedPage } from "@/data/rows";
import { UnconfirmedWriteError, withinTimeLimit, writeOnce } from "@/data/write-once";
import { AUDIT_ACTIVITY_SELECT, TRANSACTION_ACTIVITY_SELECT } from "./selects";
import {
  branchStockRowSchema,
  itemBranchStockSchema,
  pendingStockTaskSchema,
  stockAuditRowSchema,
  stockAuditWithDetailsSchema,
  stockTransactionWithDetailsSchema,
  type ActingIds,
  type AdjustmentAuditInput,
  type BranchStockPageParams,
  type BranchStockRow,
  type CountedLine,
  type InventoryActivity,
  type ItemBranchStock,
  type PendingStockTask,
  type StockAuditInput,
  type StockAuditRow,
  type StockBatchInput,
  type StockMovementInput,
  type StockTransferBatchInput,
  type StockTransferInput,
} from "./types";

const BRANCH_STOCK_SELECT =
  "*, item:Item!inner(id, name, base_unit, category:ItemCategory(id, name))";

const PENDING_TASK_SELECT =
  "*, items:StockAuditItem(audit_id, item_id, counted_qty, item:Item!inner(id, name, base_unit))";

const ACTIVITY_LIMIT = 50;

export async function getBranchStock(
  client: BackendClient,
  branchId: number,
): Promise<BranchStockRow[]> {
  const data = unwrap(
    await client
      .from("BranchItem")
      .select(BRANCH_STOCK_SELECT)
      .eq("branch_id", branchId)
      .order("current_stock", { ascending: false }),
  );
  return rowsOf(branchStockRowSchema, data);
}

// The stock rows of the given items in one branch: what a dialog shows and sends for the
// items chosen, whatever page or search they were found on. An item without a row has no
// stock in that branch.
export async function getBranchStockOfItems(
  client: BackendClient,
  branchId: number,
  itemIds: readonly number[],
): Promise<BranchStockRow[]> {
  if (itemIds.length === 0) return [];
  const data = unwrap(
    await client
      .from("BranchItem")
      .select(BRANCH_STOCK_SELECT)
      .eq("branch_id", branchId)
      .in("item_id", [...itemIds]),
  );
  return rowsOf(branchStockRowSchema, data);
}

export async function getBranchStockPage(
  client: BackendClient,
  params: BranchStockPageParams,
): Promise<CountedPage<BranchStockRow>> {
  const { branchId, page, pageSize, search, sortBy, sortDirection } = params;
  let query = client
    .from("BranchItem")
    .select(BRANCH_STOCK_SELECT, { count: "exact" })
    .eq("branch_id", branchId);
  const text = search?.trim();
  if (text) query = query.ilike("item.name", `%${text}%`);
  if (typeof params.isActive === "boolean") query = query.eq("is_active", params.isActive);
  if (typeof params.allowNegativeStock === "boolean") {
    query = query.eq("allow_negative_stock", params.allowNegativeStock);
  }
  const ascending = sortDirection === "asc";
  if (!sortBy) query = query.order("current_stock", { ascending: false });
  else if (sortBy === "name") query = query.order("item(name)", { ascending });
  else query = query.order(sortBy, { ascending });
  const from = (page - 1) * pageSize;
  return pageOf(branchStockRowSchema, await query.range(from, from + pageSize - 1));
}

async function updateBranchItem(
  client: BackendClient,
  branchId: number,
  itemId: number,
  changes: { allow_negative_stock: boolean } | { is_active: boolean },
): Promise<void> {
  unwrap(
    await client.from("BranchItem").update(changes).eq("branch_id", branchId).eq("item_id", itemId),
  );
}

export function setAllowNegativeStock(
  client: BackendClient,
  branchId: number,
  itemId: number,
  allowNegativeStock: boolean,
): Promise<void> {
  return updateBranchItem(client, branchId, itemId, { allow_negative_stock: allowNegativeStock });
}

export function setBranchItemActive(
  client: BackendClient,
  branchId: number,
  itemId: number,
  isActive: boolean,
): Promise<void> {
  return updateBranchItem(client, branchId, itemId, { is_active: isActive });
}

function activityTime(entry: InventoryActivity): number {
  const at =
    entry.activity_type === "AUDIT" ? (entry.completed_at ?? entry.created_at) : entry.created_at;
  return Date.parse(at);
}

export async function getInventoryActivity(
  client: BackendClient,
  branchId: number,
): Promise<InventoryActivity[]> {
  const auditData = unwrap(
    await client
      .from("StockAudit")
      .select(AUDIT_ACTIVITY_SELECT)
      .eq("branch_id", branchId)
      .order("created_at", { ascending: false })
      .limit(ACTIVITY_LIMIT),
  );
  const audits = rowsOf(stockAuditWithDetailsSchema, auditData);

  // A transaction that an audit's approval produced is shown inside that audit only.
  const auditTransactionIds = audits.flatMap((audit) =>
    audit.transaction_id ? [audit.transaction_id] : [],
  );
  let transactionQuery = client
    .from("StockTransaction")
    .select(TRANSACTION_ACTIVITY_SELECT)
    .eq("branch_id", branchId);
  if (auditTransactionIds.length > 0) {
    transactionQuery = transactionQuery.not("id", "in", `(${auditTransactionIds.join(",")})`);
  }
  const transactionData = unwrap(
    await transactionQuery.order("created_at", { ascending: false }).limit(ACTIVITY_LIMIT),
  );
  const transactions = rowsOf(stockTransactionWithDetailsSchema, transactionData);

  const activity: InventoryActivity[] = [
    ...transactions.map((entry) => ({ ...entry, activity_type: "TRANSACTION" as const })),
    ...audits.map((entry) => ({ ...entry, activity_type: "AUDIT" as const })),
  ];
  return activity.sort((a, b) => activityTime(b) - activityTime(a));
}

export function isAuditActivity(
  entry: InventoryActivity,
): entry is Extract<InventoryActivity, { activity_type: "AUDIT" }> {
  return entry.activity_type === "AUDIT";
}

export async function getItemStockByBranch(
  client: BackendClient,
  itemId: number,
): Promise<ItemBranchStock[]> {
  const data = unwrap(
    await client
      .from("BranchItem")
      .select(
        "branch_id, current_stock, allow_negative_stock, is_active, branch:Branch!inner(name)",
      )
      .eq("item_id", itemId),
  );
  return rowsOf(itemBranchStockSchema, data);
}

// How each stock write whose answer is lost is looked for loads with the first such write: the
// screens that only read stock never carry it.
const lookUps = () => import("./look-ups");

// One stock transaction of the branch with a movement per line.
export async function adjustStockBatch(
  client: BackendClient,
  batch: StockBatchInput,
  acting: ActingIds,
): Promise<unknown> {
  const { adjustmentLookUp } = await lookUps();
  return writeOnce({
    ...adjustmentLookUp(client, batch, acting),
    send: async () =>
      unwrap(
        await client.rpc("adjust_stock_batch", {
          p_branch_id: batch.branch_id,
          p_type: batch.type,
          p_items: batch.items,
          p_operator_id: acting.operator_id ?? null,
          p_user_id: acting.user_id ?? null,
          p_note: batch.note || null,
        }),
      ),
  });
}

// A list of movements is sent as one batch per branch, type and note, in the order each
// group first appears, so no line is booked under another line's branch or type. Resolves
// to the number of batches sent.
export async function adjustStockMovements(
  client: BackendClient,
  movements: StockMovementInput[],
  acting: ActingIds,
): Promise<number> {
  const batches = new Map<string, StockBatchInput>();
  for (const { branch_id, type, note, item_id, quantity } of movements) {
    const key = JSON.stringify([branch_id, type, note || null]);
    const batch = batches.get(key) ?? { branch_id, type, note: note || null, items: [] };
    batch.items.push({ item_id, quantity });
    batches.set(key, batch);
  }
  for (const batch of batches.values()) {
    await adjustStockBatch(client, batch, acting);
  }
  return batches.size;
}

export async function createStockMovement(
  client: BackendClient,
  { item_id, quantity, operator_id, user_id, ...movement }: StockMovementInput & ActingIds,
): Promise<void> {
  await adjustStockBatch(
    client,
    { ...movement, items: [{ item_id, quantity }] },
    { operator_id, user_id },
  );
}

export async function transferStockBatch(
  client: BackendClient,
  transfer: StockTransferBatchInput,
  acting: ActingIds,
): Promise<void> {
  const { transferLookUp } = await lookUps();
  await writeOnce({
    ...transferLookUp(client, transfer, acting),
    send: async () =>
      unwrap(
        await client.rpc("transfer_stock_batch", {
          p_source_branch_id: transfer.source_branch_id,
          p_destination_branch_id: transfer.destination_branch_id,
          p_items: transfer.items,
          p_operator_id: acting.operator_id ?? null,
          p_user_id: acting.user_id ?? null,
          p_note: transfer.note || null,
        }),
      ),
  });
}

export function createStockTransfer(
  client: BackendClient,
  { item_id, quantity, operator_id, user_id, ...transfer }: StockTransferInput & ActingIds,
): Promise<void> {
  return transferStockBatch(
    client,
    { ...transfer, items: [{ item_id, quantity }] },
    { operator_id, user_id },
  );
}

export async function createAdjustmentAudit(
  client: BackendClient,
  { branch_id, user_id, note, items }: AdjustmentAuditInput,
): Promise<void> {
  const changed = items.filter((line) => line.new_qty !== line.current_qty);
  if (changed.length === 0) return;
  const { adjustmentAuditLookUp } = await lookUps();
  await writeOnce({
    ...adjustmentAuditLookUp(client, { branch_id, user_id, note, items: changed }),
    send: async () =>
      unwrap(
        await client.rpc("create_adjustment_audit", {
          p_branch_id: branch_id,
          p_user_id: user_id ?? null,
          p_note: note ?? null,
          p_items: changed,
        }),
      ),
  });
}

// The task first, then its lines, each write sent once. Lines refused take the task away again,
// so a retry leaves one task; lines in doubt leave it, and the same new task sent again looks
// for its lines on it (or sends them to it again) instead of making a second one.
export async function createStockAudit(
  client: BackendClient,
  input: StockAuditInput,
  creatorUserId: string | null | undefined,
): Promise<StockAuditRow> {
  const { auditLinesLookUp, newAuditLookUp, taskOfLinesInDoubt } = await lookUps();
  const fields = {
    branch_id: input.branch_id,
    assigned_to: input.assigned_to ?? null,
    created_by: creatorUserId ?? null,
    admin_notes: input.admin_notes ?? null,
    task_type: input.task_type || "AUDIT",
  };
  const lines = input.items.map(({ item_id, expected_qty }) => ({ item_id, expected_qty }));
  const audit =
    taskOfLinesInDoubt(fields, lines) ??
    (await writeOnce({
      ...newAuditLookUp(client, fields),
      send: async () =>
        rowOf(
          stockAuditRowSchema,
          unwrap(
            await client
              .from("StockAudit")
              .insert({ ...fields, status: "PENDING" })
              .select()
              .single(),
          ),
        ),
    }));
  if (lines.length === 0) return audit;
  try {
    await writeOnce({
      ...auditLinesLookUp(client, fields, audit, lines),
      send: async () =>
        unwrap(
          await client
            .from("StockAuditItem")
            .insert(lines.map((line) => ({ audit_id: audit.id, ...line }))),
        ),
    });
  } catch (linesFailure) {
    if (!(linesFailure instanceof UnconfirmedWriteError)) {
      // An audit without its lines would reach an operator as an empty count task.
      await client.from("StockAudit").delete().eq("id", audit.id);
    }
    throw linesFailure;
  }
  return audit;
}

export async function updateAuditItemCount(
  client: BackendClient,
  { audit_id, item_id, counted_qty }: { audit_id: number; item_id: number; counted_qty: number },
): Promise<void> {
  unwrap(
    await withinTimeLimit(
      client
        .from("StockAuditItem")
        .update({ counted_qty })
        .eq("audit_id", audit_id)
        .eq("item_id", item_id),
    ),
  );
  // Marking the task as started is a courtesy for the back office; the count is saved.
  await withinTimeLimit(
    client
      .from("StockAudit")
      .update({ status: "IN_PROGRESS" })
      .eq("id", audit_id)
      .eq("status", "PENDING"),
  ).catch((failure: unknown) => console.warn("No se pudo marcar la tarea como iniciada:", failure));
}

// Approving moves the stock to the counts.
export async function approveStockAudit(
  client: BackendClient,
  auditId: number,
  userId: string | null | undefined,
): Promise<void> {
  // An operator without a linked user approves as nobody: null, never an empty id.
  const approver = userId || null;
  const { approvalLookUp } = await lookUps();
  await writeOnce({
    ...approvalLookUp(client, auditId, approver),
    send: async () =>
      unwrap(await client.rpc("approve_stock_audit", { p_audit_id: auditId, p_user_id: approver })),
  });
}

// A task's state and counts are set, not added to: sent again they record nothing twice, so a
// write past the time limit is a failure the person may simply repeat, and no dialog waits on it.
export async function rejectStockAudit(client: BackendClient, auditId: number): Promise<void> {
  unwrap(await withinTimeLimit(client.rpc("reject_stock_audit", { p_audit_id: auditId })));
}

export async function getPendingStockTasks(
  client: BackendClient,
  branchId: number,
  operatorId: number,
): Promise<PendingStockTask[]> {
  return rowsOf(
    pendingStockTaskSchema,
    unwrap(
      await client
        .from("StockAudit")
        .select(PENDING_TASK_SELECT)
        .eq("branch_id", branchId)
        .in("status", ["PENDING", "IN_PROGRESS"])
        .or(`assigned_to.eq.${Number(operatorId)},assigned_to.is.null`)
        .order("created_at", { ascending: false }),
    ),
  );
}

export async function startStockAudit(
  client: BackendClient,
  auditId: number,
  operatorId: number,
): Promise<void> {
  unwrap(
    await withinTimeLimit(
      client.rpc("start_stock_audit", {
        p_audit_id: auditId,
        p_operator_id: operatorId,
      }),
    ),
  );
}

export async function submitStockCount(
  client: BackendClient,
  auditId: number,
  lines: CountedLine[],
  operatorNotes: string | null | undefined,
): Promise<void> {
  await withinTimeLimit(sendStockCount(client, auditId, lines, operatorNotes));
}

async function sendStockCount(
  client: BackendClient,
  auditId: number,
  lines: CountedLine[],
  operatorNotes: string | null | undefined,
): Promise<void> {
  for (const line of lines) {
    unwrap(
      await client
        .from("StockAuditItem")
        .update({ counted_qty: line.counted_qty })
        .eq("audit_id", auditId)
        .eq("item_id", line.item_id),
    );
  }
  unwrap(
    await client
      .from("StockAudit")
      .update({
        status: "REVIEW",
        operator_notes: operatorNotes || null,
        completed_at: new Date().toISOString(),
      })
      .eq("id", auditId),
  );
}
