import { z } from "zod/mini";
import type { BackendClient } from "@/data/client";
import { pageOf, rowOf, rowsOf, unwrap, type CountedPage } from "@/data/rows";
import {
  earliestAfter,
  madeAfter,
  nothingBefore,
  UnconfirmedWriteError,
  writeOnce,
  type SentWrite,
} from "@/data/write-once";
import {
  branchStockRowSchema,
  itemBranchStockSchema,
  pendingStockTaskSchema,
  recordIdSchema,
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
  type StockAuditWithDetails,
  type StockBatchInput,
  type StockBatchLine,
  type StockMovementInput,
  type StockTransferBatchInput,
  type StockTransactionWithDetails,
  type StockTransferInput,
} from "./types";

const BRANCH_STOCK_SELECT =
  "*, item:Item!inner(id, name, base_unit, category:ItemCategory(id, name))";

const AUDIT_ACTIVITY_SELECT = `*,
  assigned_operator:PosOperator(id, name),
  created_by_user:SafeUserProfiles(id, full_name),
  items:StockAuditItem(audit_id, item_id, expected_qty, counted_qty, variance,
    item:Item!inner(id, name, base_unit)),
  transaction:StockTransaction(id, note, operator:PosOperator(id, name),
    user:SafeUserProfiles(id, full_name))`;

const TRANSACTION_ACTIVITY_SELECT = `*,
  movements:StockMovement(id, quantity, item_id, transaction_id,
    item:Item!inner(id, name, base_unit)),
  operator:PosOperator(id, name),
  user:SafeUserProfiles(id, full_name)`;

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

// Where the inventory screen lists what a stock write records: the place to look before
// repeating one whose outcome is unknown.
export const CHECK_STOCK_HISTORY = "Revisá Movimientos y Auditorías antes de repetir.";

// How the lines a record holds stand to those a write sent: all of them and nothing else, only
// some of them, or none of them (a line the write never sent makes the record someone else's).
type Held = "whole" | "part" | "none";

function heldLines<Sent, Line>(
  sent: readonly Sent[],
  held: readonly Line[],
  same: (sent: Sent, held: Line) => boolean,
): Held {
  const left = [...sent];
  for (const line of held) {
    const at = left.findIndex((candidate) => same(candidate, line));
    if (at < 0) return "none";
    left.splice(at, 1);
  }
  if (left.length === 0) return "whole";
  return left.length < sent.length ? "part" : "none";
}

const sameLine = (sent: StockBatchLine, held: StockBatchLine) =>
  sent.item_id === held.item_id && sent.quantity === held.quantity;

// Of the records a look-up read, the one that holds the whole write, or else how close any came.
function closest<T>(records: readonly T[], match: (record: T) => Held) {
  let part = false;
  for (const record of records) {
    const held = match(record);
    if (held === "whole") return { held, record };
    part ||= held === "part";
  }
  return { held: part ? ("part" as const) : ("none" as const), record: null };
}

// A look-up that found part of what a write sent. Whether the backend records a batch whole is
// its own affair: the rest may be recorded where the look-up can't see it, or may not, so the
// write is neither done nor safe to repeat.
function partlyFound(): Error {
  return new Error("Se encontró registrada solo una parte de lo enviado.");
}

function wholeOrNone<T>(records: readonly T[], match: (record: T) => Held): T | null {
  const found = closest(records, match);
  if (found.held === "part") throw partlyFound();
  return found.record;
}

// A note sent is held as sent; without one the backend may write its own.
const holdsNote = (held: string | null, sent: string | null | undefined) => !sent || held === sent;

const madeBy = (record: StockTransactionWithDetails, { operator_id, user_id }: ActingIds) =>
  record.operator_id === (operator_id ?? null) && record.user_id === (user_id ?? null);

// Records made within the clock margin of a send that was about to leave: what its look-up
// must not take for its own.
async function idsSince(
  client: BackendClient,
  table: "StockTransaction" | "StockAudit",
  branchIds: readonly number[],
): Promise<number[]> {
  const data = unwrap(
    await client
      .from(table)
      .select("id")
      .in("branch_id", [...branchIds])
      .gte("created_at", earliestAfter(Date.now())),
  );
  return rowOf(z.array(recordIdSchema), data).map((record) => record.id);
}

// A write's records are those made after it left and not there before it. The look-up reads
// every such row whole: one it can't read might be the write's, so it fails instead.
function newSince<T extends { id: number; created_at: string }>(
  records: readonly T[],
  { sentAt, before }: SentWrite<number[]>,
): T[] {
  return records.filter(
    (record) => madeAfter(record.created_at, sentAt) && !before.includes(record.id),
  );
}

async function transactionsSince(
  client: BackendClient,
  branchIds: readonly number[],
  type: string,
  sent: SentWrite<number[]>,
): Promise<StockTransactionWithDetails[]> {
  const data = unwrap(
    await client
      .from("StockTransaction")
      .select(TRANSACTION_ACTIVITY_SELECT)
      .in("branch_id", [...branchIds])
      .eq("type", type)
      .gte("created_at", earliestAfter(sent.sentAt))
      .order("created_at", { ascending: false }),
  );
  return newSince(rowOf(z.array(stockTransactionWithDetailsSchema), data), sent);
}

async function auditsSince(
  client: BackendClient,
  branchId: number,
  sent: SentWrite<number[]>,
): Promise<StockAuditWithDetails[]> {
  const data = unwrap(
    await client
      .from("StockAudit")
      .select(AUDIT_ACTIVITY_SELECT)
      .eq("branch_id", branchId)
      .gte("created_at", earliestAfter(sent.sentAt))
      .order("created_at", { ascending: false }),
  );
  return newSince(rowOf(z.array(stockAuditWithDetailsSchema), data), sent);
}

// One stock transaction of the branch with a movement per line. Lost, it is the branch's
// transaction of that type, note and person, made since, holding exactly those lines.
export function adjustStockBatch(
  client: BackendClient,
  { branch_id, type, items, note }: StockBatchInput,
  acting: ActingIds,
): Promise<unknown> {
  return writeOnce({
    readBefore: () => idsSince(client, "StockTransaction", [branch_id]),
    send: async () =>
      unwrap(
        await client.rpc("adjust_stock_batch", {
          p_branch_id: branch_id,
          p_type: type,
          p_items: items,
          p_operator_id: acting.operator_id ?? null,
          p_user_id: acting.user_id ?? null,
          p_note: note || null,
        }),
      ),
    findSent: async (sent) =>
      wholeOrNone(await transactionsSince(client, [branch_id], type, sent), (record) =>
        record.branch_id === branch_id && holdsNote(record.note, note) && madeBy(record, acting)
          ? heldLines(items, record.movements, sameLine)
          : "none",
      ),
    whereToCheck: CHECK_STOCK_HISTORY,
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

// Two transactions: the lines taken out of the source and put into the destination. Lost, it
// is found only when both are; one without the other leaves it in doubt.
export async function transferStockBatch(
  client: BackendClient,
  { source_branch_id, destination_branch_id, items, note }: StockTransferBatchInput,
  acting: ActingIds,
): Promise<void> {
  const branches = [source_branch_id, destination_branch_id];
  const takenOut = items.map((line) => ({ ...line, quantity: -line.quantity }));
  const holds =
    (branchId: number, lines: StockBatchLine[]) => (record: StockTransactionWithDetails) =>
      record.branch_id === branchId && holdsNote(record.note, note) && madeBy(record, acting)
        ? heldLines(lines, record.movements, sameLine)
        : "none";
  await writeOnce({
    readBefore: () => idsSince(client, "StockTransaction", branches),
    send: async () =>
      unwrap(
        await client.rpc("transfer_stock_batch", {
          p_source_branch_id: source_branch_id,
          p_destination_branch_id: destination_branch_id,
          p_items: items,
          p_operator_id: acting.operator_id ?? null,
          p_user_id: acting.user_id ?? null,
          p_note: note || null,
        }),
      ),
    findSent: async (sent) => {
      const records = await transactionsSince(client, branches, "TRANSFER", sent);
      const out = closest(records, holds(source_branch_id, takenOut));
      const into = closest(records, holds(destination_branch_id, items));
      if (out.record && into.record) return [out.record, into.record];
      if (out.held === "none" && into.held === "none") return null;
      throw partlyFound();
    },
    whereToCheck: CHECK_STOCK_HISTORY,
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

// An audit of the branch by the user, counted at the new values, with the stock it found as
// expected. Lost, it is such an audit made since, holding exactly those lines.
export async function createAdjustmentAudit(
  client: BackendClient,
  { branch_id, user_id, note, items }: AdjustmentAuditInput,
): Promise<void> {
  const changed = items.filter((line) => line.new_qty !== line.current_qty);
  if (changed.length === 0) return;
  await writeOnce({
    readBefore: () => idsSince(client, "StockAudit", [branch_id]),
    send: async () =>
      unwrap(
        await client.rpc("create_adjustment_audit", {
          p_branch_id: branch_id,
          p_user_id: user_id ?? null,
          p_note: note ?? null,
          p_items: changed,
        }),
      ),
    findSent: async (sent) =>
      wholeOrNone(await auditsSince(client, branch_id, sent), (audit) =>
        audit.created_by === (user_id ?? null) && holdsNote(audit.admin_notes, note)
          ? heldLines(
              changed,
              audit.items,
              (line, held) =>
                line.item_id === held.item_id &&
                line.current_qty === held.expected_qty &&
                line.new_qty === held.counted_qty,
            )
          : "none",
      ),
    whereToCheck: CHECK_STOCK_HISTORY,
  });
}

// The task first, then its lines. Each write is looked for when its answer is lost: the task
// by every field sent (not by its state, which an operator may already have moved on), and
// with no lines yet; the lines on the task. Lines refused, or lost and not found, take the
// task away again, so a retry leaves one task; lines in doubt leave it for the person to see.
export async function createStockAudit(
  client: BackendClient,
  input: StockAuditInput,
  creatorUserId: string | null | undefined,
): Promise<StockAuditRow> {
  const fields = {
    branch_id: input.branch_id,
    assigned_to: input.assigned_to ?? null,
    status: "PENDING",
    created_by: creatorUserId ?? null,
    admin_notes: input.admin_notes ?? null,
    task_type: input.task_type || "AUDIT",
  };
  const audit: StockAuditRow = await writeOnce({
    readBefore: () => idsSince(client, "StockAudit", [input.branch_id]),
    send: async () =>
      rowOf(
        stockAuditRowSchema,
        unwrap(await client.from("StockAudit").insert(fields).select().single()),
      ),
    findSent: async (sent) =>
      (await auditsSince(client, input.branch_id, sent)).find(
        (found) =>
          found.assigned_to === fields.assigned_to &&
          found.created_by === fields.created_by &&
          found.admin_notes === fields.admin_notes &&
          found.task_type === fields.task_type &&
          found.items.length === 0,
      ) ?? null,
    whereToCheck: CHECK_STOCK_HISTORY,
  });
  if (input.items.length === 0) return audit;
  const lines = input.items.map((line) => ({
    audit_id: audit.id,
    item_id: line.item_id,
    expected_qty: line.expected_qty,
  }));
  try {
    await writeOnce({
      readBefore: nothingBefore,
      send: async () => unwrap(await client.from("StockAuditItem").insert(lines)),
      findSent: async () => {
        const data = unwrap(
          await client.from("StockAudit").select(AUDIT_ACTIVITY_SELECT).eq("id", audit.id),
        );
        const [found] = rowOf(z.array(stockAuditWithDetailsSchema), data);
        return wholeOrNone(found ? [found] : [], (held) =>
          heldLines(
            lines,
            held.items,
            (line, item) =>
              line.item_id === item.item_id && line.expected_qty === item.expected_qty,
          ),
        );
      },
      whereToCheck: CHECK_STOCK_HISTORY,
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
    await client
      .from("StockAuditItem")
      .update({ counted_qty })
      .eq("audit_id", audit_id)
      .eq("item_id", item_id),
  );
  // Marking the task as started is a courtesy for the back office; the count is saved.
  await client
    .from("StockAudit")
    .update({ status: "IN_PROGRESS" })
    .eq("id", audit_id)
    .eq("status", "PENDING");
}

// Approving moves the stock to the counts. Lost, it is the audit read back completed since
// the approval left, by this user when it moved any stock.
export async function approveStockAudit(
  client: BackendClient,
  auditId: number,
  userId: string | null | undefined,
): Promise<void> {
  // An operator without a linked user approves as nobody: null, never an empty id.
  const approver = userId || null;
  await writeOnce({
    readBefore: nothingBefore,
    send: async () =>
      unwrap(await client.rpc("approve_stock_audit", { p_audit_id: auditId, p_user_id: approver })),
    findSent: async ({ sentAt }) => {
      const data = unwrap(
        await client.from("StockAudit").select(AUDIT_ACTIVITY_SELECT).eq("id", auditId),
      );
      const [audit] = rowOf(z.array(stockAuditWithDetailsSchema), data);
      const approved =
        audit?.status === "COMPLETED" &&
        madeAfter(audit.completed_at, sentAt) &&
        (audit.transaction === null || (audit.transaction.user?.id ?? null) === approver);
      return approved ? audit : null;
    },
    whereToCheck: CHECK_STOCK_HISTORY,
  });
}

export async function rejectStockAudit(client: BackendClient, auditId: number): Promise<void> {
  unwrap(await client.rpc("reject_stock_audit", { p_audit_id: auditId }));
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
    await client.rpc("start_stock_audit", {
      p_audit_id: auditId,
      p_operator_id: operatorId,
    }),
  );
}

export async function submitStockCount(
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
