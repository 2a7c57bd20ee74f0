// How each stock write whose answer was lost is looked for before anyone may repeat it: where
// the backend stood just before it left (the records of its kind it held then, on its own
// clock), and the record made since that holds everything the write sent, read as the screens
// read it. Everything a look-up needs is in what the write keeps while it is in doubt, so it can
// be made again after a reload. Loaded only by the writes.
import { z } from "zod/mini";
import type { BackendClient } from "@/data/client";
import { isRefusal } from "@/data/connection";
import { formatQuantity, StockAuditStatus } from "@/data/domain";
import { rowOf, unwrap } from "@/data/rows";
import { sendsInDoubt } from "@/data/stores/writes-in-doubt";
import {
  answerWasLost,
  FoundInPartError,
  heldParts,
  markOf,
  newRecords,
  sinceMark,
  nothingBefore,
  OvertakenWriteError,
  type BackendMark,
  type Held,
  type OnceOnlyWrite,
} from "@/data/write-once";
import { AUDIT_ACTIVITY_SELECT, TRANSACTION_ACTIVITY_SELECT } from "./selects";
import {
  stockAuditRowSchema,
  stockAuditWithDetailsSchema,
  stockTransactionWithDetailsSchema,
  type ActingIds,
  type AdjustmentAuditInput,
  type AdjustmentAuditLine,
  type StockAuditRow,
  type StockAuditWithDetails,
  type StockBatchInput,
  type StockBatchLine,
  type StockTransactionWithDetails,
  type StockTransferBatchInput,
} from "./types";

// Where the inventory screen lists what a stock write records: the place to look before
// repeating one whose outcome is unknown.
export const CHECK_STOCK_HISTORY = "Revisá Movimientos y Auditorías antes de repetir.";

type LookUp<Result, Before, Sent> = Omit<OnceOnlyWrite<Result, Before, Sent>, "send">;

// How many of the newest records of a kind are read before a send: where the backend stood is
// the newest of them, and only a record made at that very moment could be among the others.
const MARK_DEPTH = 100;

interface Acting {
  operator_id: number | null;
  user_id: string | null;
}

interface StockBatchSent {
  branch_id: number;
  type: string;
  items: StockBatchLine[];
  note: string | null;
  acting: Acting;
}

interface TransferSent {
  source_branch_id: number;
  destination_branch_id: number;
  items: StockBatchLine[];
  note: string | null;
  acting: Acting;
}

interface AdjustmentAuditSent {
  branch_id: number;
  user_id: string | null;
  note: string | null;
  lines: AdjustmentAuditLine[];
}

const countTaskFieldsSchema = z.object({
  branch_id: z.number(),
  assigned_to: z.nullable(z.number()),
  created_by: z.nullable(z.string()),
  admin_notes: z.nullable(z.string()),
  task_type: z.string(),
});
export type CountTaskFields = z.output<typeof countTaskFieldsSchema>;

const countTaskLinesSchema = z.array(
  z.object({ item_id: z.number(), expected_qty: z.nullable(z.number()) }),
);
type CountTaskLines = z.output<typeof countTaskLinesSchema>;

// The lines, with the task they go on and the fields that task was sent with.
const countTaskLinesSentSchema = z.object({
  fields: countTaskFieldsSchema,
  task: stockAuditRowSchema,
  lines: countTaskLinesSchema,
});
type CountTaskLinesSent = z.output<typeof countTaskLinesSentSchema>;

interface ApprovalSent {
  auditId: number;
  approver: string | null;
}

const actingOf = ({ operator_id, user_id }: ActingIds): Acting => ({
  operator_id: operator_id ?? null,
  user_id: user_id ?? null,
});

// A refusal of a write the person sent again after saying it was not recorded may be the
// earlier send, recorded after all (the waste it took left too little stock for the repeat,
// the lines it wrote are there, the audit it approved is no longer in review): its look-up
// tells.
const stockInDoubt = (failure: unknown, repeat: boolean) =>
  answerWasLost(failure) || (repeat && isRefusal(failure));

const sameData = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

const sameLine = (sent: StockBatchLine, held: StockBatchLine) =>
  sent.item_id === held.item_id && sent.quantity === held.quantity;

// A count or an expected quantity read back as none is 0, as the screens read it.
const sameCount = (sent: number | null, held: number | null) => (sent ?? 0) === (held ?? 0);

// The same lines, in any order.
const sameLines = <T>(a: readonly T[], b: readonly T[], same: (a: T, b: T) => boolean) =>
  heldParts(a, b, same) === "whole";

// A note sent is held as sent; without one the backend may write its own.
const holdsNote = (held: string | null, sent: string | null) => !sent || held === sent;

const madeBy = (record: StockTransactionWithDetails, { operator_id, user_id }: Acting) =>
  record.operator_id === operator_id && record.user_id === user_id;

// Of the records a look-up read, the one that holds the whole write, or else the first that
// holds part of it.
function closest<T>(records: readonly T[], match: (record: T) => Held) {
  let part: T | null = null;
  for (const record of records) {
    const held = match(record);
    if (held === "whole") return { held, record };
    if (held === "part") part ??= record;
  }
  return part === null
    ? { held: "none" as const, record: null }
    : { held: "part" as const, record: part };
}

function wholeOrNone<T>(
  records: readonly T[],
  match: (record: T) => Held,
  partsOf: (record: T) => string[],
): T | null {
  const found = closest(records, match);
  if (found.held === "part" && found.record !== null) {
    throw new FoundInPartError(partsOf(found.record));
  }
  return found.record;
}

const movementsOf = (record: StockTransactionWithDetails) =>
  record.movements.map(
    ({ item, quantity }) =>
      `${item.name} ${quantity > 0 ? "+" : ""}${formatQuantity(quantity, item.base_unit)}`,
  );

async function transactionsMark(
  client: BackendClient,
  branchIds: readonly number[],
  type: string,
): Promise<BackendMark> {
  const data = unwrap(
    await client
      .from("StockTransaction")
      .select("id, created_at")
      .in("branch_id", [...branchIds])
      .eq("type", type)
      .order("created_at", { ascending: false })
      .limit(MARK_DEPTH),
  );
  return markOf(data);
}

async function transactionsSince(
  client: BackendClient,
  branchIds: readonly number[],
  type: string,
  mark: BackendMark,
): Promise<StockTransactionWithDetails[]> {
  const data = unwrap(
    await sinceMark(
      client
        .from("StockTransaction")
        .select(TRANSACTION_ACTIVITY_SELECT)
        .in("branch_id", [...branchIds])
        .eq("type", type),
      mark,
    ).order("created_at", { ascending: false }),
  );
  return newRecords(stockTransactionWithDetailsSchema, data, mark.ids);
}

async function auditsMark(client: BackendClient, branchId: number): Promise<BackendMark> {
  const data = unwrap(
    await client
      .from("StockAudit")
      .select("id, created_at")
      .eq("branch_id", branchId)
      .order("created_at", { ascending: false })
      .limit(MARK_DEPTH),
  );
  return markOf(data);
}

async function auditsSince(
  client: BackendClient,
  branchId: number,
  mark: BackendMark,
): Promise<StockAuditWithDetails[]> {
  const data = unwrap(
    await sinceMark(
      client.from("StockAudit").select(AUDIT_ACTIVITY_SELECT).eq("branch_id", branchId),
      mark,
    ).order("created_at", { ascending: false }),
  );
  return newRecords(stockAuditWithDetailsSchema, data, mark.ids);
}

async function auditOf(client: BackendClient, auditId: number) {
  const data = unwrap(
    await client.from("StockAudit").select(AUDIT_ACTIVITY_SELECT).eq("id", auditId),
  );
  return rowOf(z.array(stockAuditWithDetailsSchema), data)[0] ?? null;
}

async function auditStatus(client: BackendClient, auditId: number): Promise<string | null> {
  const data = unwrap(await client.from("StockAudit").select("id, status").eq("id", auditId));
  return rowOf(z.array(z.object({ id: z.number(), status: z.string() })), data)[0]?.status ?? null;
}

// A transaction of the branch by the same person, with the note sent (any where none was),
// and how its movements stand to the lines.
const transactionHolding =
  (branchId: number, sent: { note: string | null; acting: Acting }, lines: StockBatchLine[]) =>
  (record: StockTransactionWithDetails): Held =>
    record.branch_id === branchId &&
    holdsNote(record.note, sent.note) &&
    madeBy(record, sent.acting)
      ? heldParts(lines, record.movements, sameLine)
      : "none";

// One transaction of the branch, of that type, note and person, holding exactly the lines. The
// same lines in another order are the same batch.
export function adjustmentLookUp(
  client: BackendClient,
  { branch_id, type, items, note }: StockBatchInput,
  acting: ActingIds,
): LookUp<unknown, BackendMark, StockBatchSent> {
  return {
    kind: "stock-batch",
    sent: { branch_id, type, items, note: note || null, acting: actingOf(acting) },
    sameWrite: (earlier, now) =>
      sameData({ ...earlier, items: [] }, { ...now, items: [] }) &&
      sameLines(earlier.items, now.items, sameLine),
    readBefore: () => transactionsMark(client, [branch_id], type),
    findSent: async ({ sent, before }) =>
      wholeOrNone(
        await transactionsSince(client, [sent.branch_id], sent.type, before),
        transactionHolding(sent.branch_id, sent, sent.items),
        movementsOf,
      ),
    whereToCheck: CHECK_STOCK_HISTORY,
    inDoubt: stockInDoubt,
  };
}

// Two transactions: the lines taken out of the source and put into the destination. Found only
// when both are; one without the other leaves the transfer in doubt.
export function transferLookUp(
  client: BackendClient,
  { source_branch_id, destination_branch_id, items, note }: StockTransferBatchInput,
  acting: ActingIds,
): LookUp<unknown, BackendMark, TransferSent> {
  return {
    kind: "stock-transfer",
    sent: {
      source_branch_id,
      destination_branch_id,
      items,
      note: note || null,
      acting: actingOf(acting),
    },
    sameWrite: (earlier, now) =>
      sameData({ ...earlier, items: [] }, { ...now, items: [] }) &&
      sameLines(earlier.items, now.items, sameLine),
    readBefore: () =>
      transactionsMark(client, [source_branch_id, destination_branch_id], "TRANSFER"),
    findSent: async ({ sent, before }) => {
      const records = await transactionsSince(
        client,
        [sent.source_branch_id, sent.destination_branch_id],
        "TRANSFER",
        before,
      );
      const takenOut = sent.items.map((line) => ({ ...line, quantity: -line.quantity }));
      const out = closest(records, transactionHolding(sent.source_branch_id, sent, takenOut));
      const into = closest(
        records,
        transactionHolding(sent.destination_branch_id, sent, sent.items),
      );
      if (out.held === "whole" && into.held === "whole") return [out.record, into.record];
      if (out.held === "none" && into.held === "none") return null;
      throw new FoundInPartError(
        [out.record, into.record].flatMap((record) => (record ? movementsOf(record) : [])),
      );
    },
    whereToCheck: CHECK_STOCK_HISTORY,
    inDoubt: stockInDoubt,
  };
}

// An audit of the branch by the user, counted at the new values with the stock it found as
// expected, holding exactly the lines. The same new values asked for again are the same write,
// whatever stock the screen showed beside them the second time.
export function adjustmentAuditLookUp(
  client: BackendClient,
  { branch_id, user_id, note, items }: AdjustmentAuditInput,
): LookUp<unknown, BackendMark, AdjustmentAuditSent> {
  const sameTarget = (a: AdjustmentAuditLine, b: AdjustmentAuditLine) =>
    a.item_id === b.item_id && a.new_qty === b.new_qty;
  return {
    kind: "stock-adjustment-audit",
    sent: { branch_id, user_id: user_id ?? null, note: note || null, lines: items },
    sameWrite: (earlier, now) =>
      sameData({ ...earlier, lines: [] }, { ...now, lines: [] }) &&
      sameLines(earlier.lines, now.lines, sameTarget),
    readBefore: () => auditsMark(client, branch_id),
    findSent: async ({ sent, before }) =>
      wholeOrNone(
        await auditsSince(client, sent.branch_id, before),
        (audit) =>
          audit.created_by === sent.user_id && holdsNote(audit.admin_notes, sent.note)
            ? heldParts(
                sent.lines,
                audit.items,
                (line, held) =>
                  line.item_id === held.item_id &&
                  sameCount(line.current_qty, held.expected_qty) &&
                  sameCount(line.new_qty, held.counted_qty),
              )
            : "none",
        (audit) =>
          audit.items.map(
            ({ item, counted_qty }) =>
              `${item.name}: ${formatQuantity(counted_qty ?? 0, item.base_unit)}`,
          ),
      ),
    whereToCheck: CHECK_STOCK_HISTORY,
    inDoubt: stockInDoubt,
  };
}

// A new task of the branch holding every field sent but its state, which an operator may
// already have moved on, and no lines yet: they are written after it.
export function newAuditLookUp(
  client: BackendClient,
  fields: CountTaskFields,
): LookUp<StockAuditRow, BackendMark, CountTaskFields> {
  return {
    kind: "stock-count-task",
    sent: fields,
    readBefore: () => auditsMark(client, fields.branch_id),
    findSent: async ({ sent, before }) =>
      (await auditsSince(client, sent.branch_id, before)).find(
        (audit) =>
          audit.assigned_to === sent.assigned_to &&
          audit.created_by === sent.created_by &&
          (audit.admin_notes || null) === (sent.admin_notes || null) &&
          audit.task_type === sent.task_type &&
          audit.items.length === 0,
      ) ?? null,
    whereToCheck: CHECK_STOCK_HISTORY,
    inDoubt: stockInDoubt,
  };
}

// A task's lines, on the task, each with its expected quantity.
export function auditLinesLookUp(
  client: BackendClient,
  fields: CountTaskFields,
  task: StockAuditRow,
  lines: CountTaskLines,
): LookUp<unknown, null, CountTaskLinesSent> {
  return {
    kind: "stock-count-task-lines",
    sent: { fields, task, lines },
    readBefore: nothingBefore,
    findSent: async ({ sent }) => {
      const audit = await auditOf(client, sent.task.id);
      return wholeOrNone(
        audit ? [audit] : [],
        (held) =>
          heldParts(
            sent.lines,
            held.items,
            (line, item) =>
              line.item_id === item.item_id && sameCount(line.expected_qty, item.expected_qty),
          ),
        (held) => held.items.map(({ item }) => item.name),
      );
    },
    whereToCheck: CHECK_STOCK_HISTORY,
    inDoubt: stockInDoubt,
  };
}

// The task made earlier for this same new task whose lines are still in doubt: its lines are
// looked for there (or, said not recorded, sent there again), and no second task is made.
export function taskOfLinesInDoubt(
  fields: CountTaskFields,
  lines: CountTaskLines,
): StockAuditRow | null {
  for (const doubt of sendsInDoubt("stock-count-task-lines")) {
    const sent = countTaskLinesSentSchema.safeParse(doubt.sent);
    if (
      sent.success &&
      sameData(sent.data.fields, fields) &&
      sameLines(sent.data.lines, lines, sameData)
    ) {
      return sent.data.task;
    }
  }
  return null;
}

// The audit completed since the approval left, approved by this user when its stock moved. One
// sent back for a recount, or approved before it or by someone else, can't be this approval.
export function approvalLookUp(
  client: BackendClient,
  auditId: number,
  approver: string | null,
): LookUp<StockAuditWithDetails, string | null, ApprovalSent> {
  return {
    kind: "stock-count-approval",
    sent: { auditId, approver },
    readBefore: () => auditStatus(client, auditId),
    findSent: async ({ sent, before }) => {
      const audit = await auditOf(client, sent.auditId);
      if (!audit || audit.status === StockAuditStatus.REVIEW) return null;
      if (audit.status !== StockAuditStatus.COMPLETED) {
        throw new OvertakenWriteError(
          "La auditoría fue devuelta para recuento: la aprobación no quedó registrada.",
          null,
          audit,
        );
      }
      const approvedBy = audit.transaction?.user?.id;
      if (
        before === StockAuditStatus.COMPLETED ||
        (approvedBy !== undefined && approvedBy !== sent.approver)
      ) {
        throw new OvertakenWriteError(
          "La auditoría ya fue aprobada por otra persona: esta aprobación no quedó registrada.",
          null,
          audit,
        );
      }
      return audit;
    },
    whereToCheck: CHECK_STOCK_HISTORY,
    inDoubt: stockInDoubt,
  };
}
