// How each stock write whose answer was lost is looked for before anyone may repeat it: what it
// must leave out (the records of its kind made just before it left), and the record that holds
// everything it sent, made since. Loaded only by the writes.
import { z } from "zod/mini";
import type { BackendClient } from "@/data/client";
import { rowOf, unwrap } from "@/data/rows";
import {
  earliestAfter,
  heldParts,
  madeAfter,
  newSince,
  partlyFound,
  type Held,
  type OnceOnlyWrite,
  type SentWrite,
} from "@/data/write-once";
import { AUDIT_ACTIVITY_SELECT, TRANSACTION_ACTIVITY_SELECT } from "./selects";
import {
  recordIdSchema,
  stockAuditWithDetailsSchema,
  stockTransactionWithDetailsSchema,
  type ActingIds,
  type AdjustmentAuditLine,
  type StockAuditWithDetails,
  type StockBatchInput,
  type StockBatchLine,
  type StockTransactionWithDetails,
  type StockTransferBatchInput,
} from "./types";

// Where the inventory screen lists what a stock write records: the place to look before
// repeating one whose outcome is unknown.
export const CHECK_STOCK_HISTORY = "Revisá Movimientos y Auditorías antes de repetir.";

type LookUp<Result> = Omit<OnceOnlyWrite<Result, number[]>, "send">;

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

function wholeOrNone<T>(records: readonly T[], match: (record: T) => Held): T | null {
  const found = closest(records, match);
  if (found.held === "part") throw partlyFound();
  return found.record;
}

// A note sent is held as sent; without one the backend may write its own.
const holdsNote = (held: string | null, sent: string | null | undefined) => !sent || held === sent;

const madeBy = (record: StockTransactionWithDetails, { operator_id, user_id }: ActingIds) =>
  record.operator_id === (operator_id ?? null) && record.user_id === (user_id ?? null);

// The records of a kind made within the clock margin of a send about to leave.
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

async function auditOf(client: BackendClient, auditId: number) {
  const data = unwrap(
    await client.from("StockAudit").select(AUDIT_ACTIVITY_SELECT).eq("id", auditId),
  );
  return rowOf(z.array(stockAuditWithDetailsSchema), data)[0] ?? null;
}

// One transaction of the branch, of that type, note and person, holding exactly the lines.
export function adjustmentLookUp(
  client: BackendClient,
  { branch_id, type, items, note }: StockBatchInput,
  acting: ActingIds,
): LookUp<unknown> {
  return {
    kind: "stock-batch",
    sent: { branch_id, type, items, note: note ?? null, acting },
    readBefore: () => idsSince(client, "StockTransaction", [branch_id]),
    findSent: async (sent) =>
      wholeOrNone(await transactionsSince(client, [branch_id], type, sent), (record) =>
        record.branch_id === branch_id && holdsNote(record.note, note) && madeBy(record, acting)
          ? heldParts(items, record.movements, sameLine)
          : "none",
      ),
    whereToCheck: CHECK_STOCK_HISTORY,
  };
}

// Two transactions: the lines taken out of the source and put into the destination. Found only
// when both are; one without the other leaves the transfer in doubt.
export function transferLookUp(
  client: BackendClient,
  { source_branch_id, destination_branch_id, items, note }: StockTransferBatchInput,
  acting: ActingIds,
): LookUp<unknown> {
  const branches = [source_branch_id, destination_branch_id];
  const takenOut = items.map((line) => ({ ...line, quantity: -line.quantity }));
  const holds =
    (branchId: number, lines: StockBatchLine[]) => (record: StockTransactionWithDetails) =>
      record.branch_id === branchId && holdsNote(record.note, note) && madeBy(record, acting)
        ? heldParts(lines, record.movements, sameLine)
        : "none";
  return {
    kind: "stock-transfer",
    sent: { source_branch_id, destination_branch_id, items, note: note ?? null, acting },
    readBefore: () => idsSince(client, "StockTransaction", branches),
    findSent: async (sent) => {
      const records = await transactionsSince(client, branches, "TRANSFER", sent);
      const out = closest(records, holds(source_branch_id, takenOut));
      const into = closest(records, holds(destination_branch_id, items));
      if (out.record && into.record) return [out.record, into.record];
      if (out.held === "none" && into.held === "none") return null;
      throw partlyFound();
    },
    whereToCheck: CHECK_STOCK_HISTORY,
  };
}

// An audit of the branch by the user, counted at the new values with the stock it found as
// expected, holding exactly the lines.
export function adjustmentAuditLookUp(
  client: BackendClient,
  branchId: number,
  userId: string | null,
  note: string | null | undefined,
  lines: readonly AdjustmentAuditLine[],
): LookUp<unknown> {
  return {
    kind: "stock-adjustment-audit",
    sent: { branchId, userId, note: note ?? null, lines },
    readBefore: () => idsSince(client, "StockAudit", [branchId]),
    findSent: async (sent) =>
      wholeOrNone(await auditsSince(client, branchId, sent), (audit) =>
        audit.created_by === userId && holdsNote(audit.admin_notes, note)
          ? heldParts(
              lines,
              audit.items,
              (line, held) =>
                line.item_id === held.item_id &&
                line.current_qty === held.expected_qty &&
                line.new_qty === held.counted_qty,
            )
          : "none",
      ),
    whereToCheck: CHECK_STOCK_HISTORY,
  };
}

// A new task of the branch holding every field sent but its state, which an operator may
// already have moved on, and no lines yet: they are written after it.
export function newAuditLookUp(
  client: BackendClient,
  fields: {
    branch_id: number;
    assigned_to: number | null;
    created_by: string | null;
    admin_notes: string | null;
    task_type: string;
  },
): LookUp<StockAuditWithDetails> {
  return {
    kind: "stock-count-task",
    sent: fields,
    readBefore: () => idsSince(client, "StockAudit", [fields.branch_id]),
    findSent: async (sent) =>
      (await auditsSince(client, fields.branch_id, sent)).find(
        (audit) =>
          audit.assigned_to === fields.assigned_to &&
          audit.created_by === fields.created_by &&
          audit.admin_notes === fields.admin_notes &&
          audit.task_type === fields.task_type &&
          audit.items.length === 0,
      ) ?? null,
    whereToCheck: CHECK_STOCK_HISTORY,
  };
}

// A task's lines, on the task, each with its expected quantity.
export function auditLinesLookUp(
  client: BackendClient,
  auditId: number,
  lines: readonly { item_id: number; expected_qty: number | null }[],
): LookUp<StockAuditWithDetails> {
  return {
    kind: "stock-count-task-lines",
    sent: { auditId, lines },
    readBefore: () => Promise.resolve([]),
    findSent: async () => {
      const audit = await auditOf(client, auditId);
      return wholeOrNone(audit ? [audit] : [], (held) =>
        heldParts(
          lines,
          held.items,
          (line, item) => line.item_id === item.item_id && line.expected_qty === item.expected_qty,
        ),
      );
    },
    whereToCheck: CHECK_STOCK_HISTORY,
  };
}

// The audit read back completed since the approval left, by this user when it moved any stock.
export function approvalLookUp(
  client: BackendClient,
  auditId: number,
  approver: string | null,
): LookUp<StockAuditWithDetails> {
  return {
    kind: "stock-count-approval",
    sent: { auditId, approver },
    readBefore: () => Promise.resolve([]),
    findSent: async ({ sentAt }) => {
      const audit = await auditOf(client, auditId);
      const approved =
        audit?.status === "COMPLETED" &&
        madeAfter(audit.completed_at, sentAt) &&
        (audit.transaction === null || (audit.transaction.user?.id ?? null) === approver);
      return approved ? audit : null;
    },
    whereToCheck: CHECK_STOCK_HISTORY,
  };
}
