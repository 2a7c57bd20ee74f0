import type { BackendClient } from "@/data/client";
import { z } from "zod/mini";
import { supportedCurrencySchema } from "@/data/currencies/types";
import { isConnectionFailure, isRefusal, NO_CONNECTION_MESSAGE } from "@/data/connection";
import { rowOf, rowsOf, unwrap } from "@/data/rows";
import { DEFAULT_CURRENCY_ID, ShiftStatus, type SupportedCurrency } from "@/data/domain";
import {
  answerWasLost,
  earliestAfter,
  madeAfter,
  newSince,
  nothingBefore,
  OvertakenWriteError,
  UnconfirmedWriteError,
  writeOnce,
  type SentWrite,
} from "@/data/write-once";
import {
  activeShiftSchema,
  cashMovementListRowSchema,
  closedShiftSchema,
  newShiftSchema,
  openingBalanceSchema,
  sentMovementSchema,
  shiftListRowSchema,
  shiftOrderSchema,
  shiftPaymentSchema,
  shiftRecordSchema,
  shiftStockSummaryRowSchema,
  type ActiveShift,
  type CashMovementFilters,
  type CashMovementListRow,
  type CashMovementRequest,
  type ClosedShift,
  type CloseShiftRequest,
  type NewShift,
  type SentMovement,
  type OpenShiftRequest,
  type ShiftDetail,
  type ShiftListFilters,
  type ShiftListRow,
} from "./types";

// The shift has two foreign keys to the operators; each embed names the one it follows.
const OPENED_BY_FK = "shift_op_open_fkey";
const CLOSED_BY_FK = "PosShift_closed_by_operator_id_fkey";

const SHIFT_DETAIL_SELECT = `*,
  terminal:Terminal(id, name),
  opened_by_operator:PosOperator!${OPENED_BY_FK}(id, name),
  closed_by_operator:PosOperator!${CLOSED_BY_FK}(id, name),
  movements:PosCashMovement(*, operator:PosOperator(id, name),
    currency:SupportedCurrencies(name)),
  balances:PosShiftBalance(*, currency:SupportedCurrencies(name))`;

// The shift's orders as the backend's shift detail gives them; the count reads only who took
// each one (`shiftOrderSchema`).
const SHIFT_ORDERS_SELECT = `id, local_id, created_at, total_amount, paid_amount,
  status:Status(name),
  operator:PosOperator(id, name),
  orderpayments:OrderPayment(payment:Payment(amount, currency_id, status:Status(name),
    currency:SupportedCurrencies(name), method:PaymentMethod(name)))`;

const SHIFT_PAYMENTS_SELECT = `id, amount, created_at,
  status:Status(name),
  currency:SupportedCurrencies(name),
  method:PaymentMethod(name),
  orderpayments:OrderPayment(order:Order(id, local_id, status:Status(name),
    operator:PosOperator(name)))`;

export async function getActiveShift(
  client: BackendClient,
  terminalId: number,
): Promise<ActiveShift | null> {
  const data = unwrap(
    await client
      .from("PosShift")
      .select(
        `id, opened_at, opened_by_operator_id, status,
       balances:PosShiftBalance(currency_id, currency:SupportedCurrencies(id, name))`,
      )
      .eq("terminal_id", terminalId)
      .eq("status", "OPEN")
      .limit(1)
      .maybeSingle(),
  );
  return rowOf(z.nullable(activeShiftSchema), data ?? null);
}

export async function getShiftActiveCurrencies(
  client: BackendClient,
  shiftId: number,
): Promise<SupportedCurrency[]> {
  return rowsOf(
    supportedCurrencySchema,
    unwrap(
      await client.rpc("get_shift_active_currencies", {
        p_shift_id: shiftId,
      }),
    ),
  );
}

// Where the person checks a shift write in doubt before repeating it.
const CHECK_SHIFTS = "Revisá Control de Turnos antes de repetir.";

// The shifts of the terminal that are open: the opening's look-up takes none of them for its own.
async function openShiftIds(client: BackendClient, terminalId: number): Promise<number[]> {
  const data = unwrap(
    await client
      .from("PosShift")
      .select("id")
      .eq("terminal_id", terminalId)
      .eq("status", ShiftStatus.OPEN),
  );
  return rowOf(z.array(z.object({ id: z.number() })), data).map(({ id }) => id);
}

// The shift a lost opening made: open on this terminal, opened by this operator after the send,
// and not among the shifts open before it.
async function findOpenedShift(
  client: BackendClient,
  { terminalId, operatorId }: OpenShiftRequest,
  { sentAt, before }: SentWrite<number[]>,
): Promise<NewShift | null> {
  const data = unwrap(
    await client
      .from("PosShift")
      .select("id, opened_at, status")
      .eq("terminal_id", terminalId)
      .eq("opened_by_operator_id", operatorId)
      .eq("status", ShiftStatus.OPEN)
      .gte("opened_at", earliestAfter(sentAt))
      .order("opened_at", { ascending: true }),
  );
  return (
    rowOf(z.array(newShiftSchema), data).find(
      (shift) => !before.includes(shift.id) && madeAfter(shift.opened_at, sentAt),
    ) ?? null
  );
}

// The balances of a shift just opened are its only ones but for a currency money moved in
// since, which the backend opens at zero: the balances sent are found when each currency holds
// the opening amount sent. The expected amount is left out: the backend moves it with the
// first sale or cash movement.
async function findOpeningBalances(
  client: BackendClient,
  shiftId: number,
  balances: OpenShiftRequest["openingBalances"],
): Promise<true | null> {
  const data = unwrap(
    await client
      .from("PosShiftBalance")
      .select("currency_id, opening_amount")
      .eq("shift_id", shiftId),
  );
  const stored = rowOf(z.array(openingBalanceSchema), data);
  const found = balances.every(({ currency_id, amount }) =>
    stored.some((row) => row.currency_id === currency_id && row.opening_amount === amount),
  );
  return found ? true : null;
}

// Two writes, each sent once: the shift, then its opening balances. A lost answer of either is
// looked for before anything is sent again.
export async function createShift(
  client: BackendClient,
  request: OpenShiftRequest,
): Promise<NewShift> {
  const { terminalId, operatorId, openingCash, openingBalances } = request;
  const shift = await writeOnce({
    kind: "shift-opening",
    sent: { terminalId, operatorId },
    readBefore: () => openShiftIds(client, terminalId),
    send: async () =>
      rowOf(
        newShiftSchema,
        unwrap(
          await client
            .from("PosShift")
            .insert({
              terminal_id: terminalId,
              opened_by_operator_id: operatorId,
              status: "OPEN",
              opened_at: new Date().toISOString(),
            })
            .select("id, opened_at, status")
            .single(),
        ),
      ),
    findSent: (sent) => findOpenedShift(client, request, sent),
    whereToCheck: CHECK_SHIFTS,
  });
  const balances =
    openingBalances.length > 0
      ? openingBalances
      : [{ currency_id: DEFAULT_CURRENCY_ID, amount: openingCash }];
  try {
    await writeOnce({
      kind: "shift-balances",
      sent: { shiftId: shift.id, balances },
      readBefore: nothingBefore,
      send: async () => {
        unwrap(
          await client.from("PosShiftBalance").insert(
            balances.map(({ currency_id, amount }) => ({
              shift_id: shift.id,
              currency_id,
              opening_amount: amount,
              expected_amount: amount,
            })),
          ),
        );
        return true;
      },
      findSent: () => findOpeningBalances(client, shift.id, balances),
      whereToCheck: CHECK_SHIFTS,
    });
  } catch (balanceError) {
    // An open shift without balances cannot be counted or closed sensibly, and it would
    // block opening another one on this terminal. One whose balances may be stored is left
    // as it is, to be checked.
    if (!(balanceError instanceof UnconfirmedWriteError)) {
      await client.from("PosShift").delete().eq("id", shift.id);
    }
    throw balanceError;
  }
  return shift;
}

const CLOSE_FAILED_MESSAGE = "No se pudo cerrar el turno de caja";

// The close's answer is its outcome: without an error the shift is closed, and the function's
// result is not read. A failure is thrown with the backend's reason as its text, and with the
// answer's status and code, which tell the backend's refusal from an answer that never came.
async function sendClose(
  client: BackendClient,
  { shiftId, countedBalances, operatorId }: CloseShiftRequest,
): Promise<void> {
  const { error, status } = await client.rpc("close_pos_shift", {
    p_shift_id: shiftId,
    p_counted_balances: countedBalances,
    p_operator_id: operatorId,
  });
  if (!error) return;
  console.error("Error al cerrar turno:", error);
  const reason = isConnectionFailure(error)
    ? NO_CONNECTION_MESSAGE
    : error.message || CLOSE_FAILED_MESSAGE;
  throw Object.assign(new Error(reason, { cause: error }), { status, code: error.code });
}

// Told when a close in doubt finds the shift closed with another count or by another operator.
const CLOSED_ELSEWHERE_MESSAGE = "La caja ya fue cerrada desde otro lugar.";

async function readShiftBack(client: BackendClient, shiftId: number): Promise<ClosedShift | null> {
  const data = unwrap(
    await client
      .from("PosShift")
      .select(
        "id, status, closed_at, closed_by_operator_id, balances:PosShiftBalance(currency_id, counted_amount)",
      )
      .eq("id", shiftId)
      .maybeSingle(),
  );
  return rowOf(z.nullable(closedShiftSchema), data ?? null);
}

// Whether the closed shift holds this close: its operator, and for every balance the amount
// this close counted for its currency, 0 for a currency it did not count (as the backend counts
// it). A shift closes once, so a record that holds all of it is this close's.
function holdsClose(shift: ClosedShift, { countedBalances, operatorId }: CloseShiftRequest) {
  const counted = (currencyId: number) =>
    countedBalances.find((balance) => balance.currency_id === currencyId)?.counted_amount ?? 0;
  return (
    shift.closed_by_operator_id === operatorId &&
    countedBalances.every(({ currency_id }) =>
      shift.balances.some((balance) => balance.currency_id === currency_id),
    ) &&
    shift.balances.every((balance) => balance.counted_amount === counted(balance.currency_id))
  );
}

// A close whose answer was lost may have closed the shift all the same; so may an earlier close
// of the same shift sent from this terminal whose answer was lost (`earlierCloseLost`), after
// which the backend refuses this one as already closed. Only then is the shift read back: still
// open, the failure stands; closed with this close's count, it is closed; closed with another
// count, someone else closed it and this count is recorded nowhere. A close answered with an
// error of its own (a refusal, a lapsed session, a denied right) is that failure.
export async function closeShift(
  client: BackendClient,
  request: CloseShiftRequest,
  earlierCloseLost = false,
): Promise<void> {
  await writeOnce({
    kind: "shift-close",
    sent: request,
    readBefore: nothingBefore,
    send: () => sendClose(client, request),
    inDoubt: (failure) => answerWasLost(failure) || (earlierCloseLost && isRefusal(failure)),
    findSent: async () => {
      const shift = await readShiftBack(client, request.shiftId);
      if (shift?.status !== ShiftStatus.CLOSED) return null;
      if (holdsClose(shift, request)) return undefined;
      throw new OvertakenWriteError(CLOSED_ELSEWHERE_MESSAGE, request, shift);
    },
    whereToCheck: CHECK_SHIFTS,
  });
}

// The row a cash movement sends, but for its creation time.
function movementRow(request: CashMovementRequest) {
  return {
    shift_id: request.shiftId,
    operator_id: request.operatorId ?? null,
    user_id: request.userId ?? null,
    type: request.type,
    amount: request.amount,
    currency_id: request.currencyId ?? DEFAULT_CURRENCY_ID,
    concept: request.concept,
  };
}

// The movements that hold every field of a request, made since `since` (the backend's clock),
// oldest first.
async function movementsLike(
  client: BackendClient,
  request: CashMovementRequest,
  since: string,
): Promise<SentMovement[]> {
  const row = movementRow(request);
  let query = client
    .from("PosCashMovement")
    .select("id, created_at")
    .eq("shift_id", row.shift_id)
    .eq("type", row.type)
    .eq("amount", row.amount)
    .eq("currency_id", row.currency_id)
    .eq("concept", row.concept)
    .gte("created_at", since);
  query =
    row.operator_id === null
      ? query.is("operator_id", null)
      : query.eq("operator_id", row.operator_id);
  query = row.user_id === null ? query.is("user_id", null) : query.eq("user_id", row.user_id);
  return rowOf(
    z.array(sentMovementSchema),
    unwrap(await query.order("created_at", { ascending: true })),
  );
}

// A movement recorded twice puts money in the drawer that nobody put there: a lost answer is
// looked for (every field sent, made after the send, not one of the same kind made before it)
// before the cashier may send it again.
export async function createCashMovement(
  client: BackendClient,
  request: CashMovementRequest,
): Promise<{ id: number }> {
  return writeOnce({
    kind: "cash-movement",
    sent: movementRow(request),
    readBefore: async () =>
      (await movementsLike(client, request, earliestAfter(Date.now()))).map(({ id }) => id),
    send: async () =>
      rowOf(
        z.object({ id: z.number() }),
        unwrap(
          await client
            .from("PosCashMovement")
            .insert({ ...movementRow(request), created_at: new Date().toISOString() })
            .select("id")
            .single(),
        ),
      ),
    findSent: async ({ sentAt, before }) => {
      const made = await movementsLike(client, request, earliestAfter(sentAt));
      const [found] = newSince(made, { sentAt, before });
      return found ? { id: found.id } : null;
    },
    whereToCheck: "Revisá Movimientos antes de repetir.",
  });
}

export async function listShifts(
  client: BackendClient,
  { branchId, status, search }: ShiftListFilters,
): Promise<ShiftListRow[]> {
  const text = search.trim();
  const terminal = branchId ? "Terminal!inner" : "Terminal";
  const openedBy = `PosOperator!${OPENED_BY_FK}${text ? "!inner" : ""}`;
  let query = client.from("PosShift").select(
    `id, opened_at, closed_at, status,
     terminal:${terminal}(id, name, branch_id),
     opened_by:${openedBy}(id, name),
     closed_by:PosOperator!${CLOSED_BY_FK}(id, name),
     balances:PosShiftBalance(opening_amount, variance, currency_id,
       currency:SupportedCurrencies(name))`,
  );
  if (branchId) query = query.eq("terminal.branch_id", branchId);
  if (status !== "ALL") query = query.eq("status", status);
  if (text) query = query.ilike("opened_by.name", `%${text}%`);
  return rowsOf(shiftListRowSchema, unwrap(await query.order("opened_at", { ascending: false })));
}

export async function listCashMovements(
  client: BackendClient,
  { branchId, type, search }: CashMovementFilters,
): Promise<CashMovementListRow[]> {
  const inner = branchId ? "!inner" : "";
  let query = client.from("PosCashMovement").select(
    `*,
     shift:PosShift${inner}(id, terminal:Terminal${inner}(id, name, branch_id)),
     operator:PosOperator(id, name),
     user:SafeUserProfiles(id)`,
  );
  if (branchId) query = query.eq("shift.terminal.branch_id", branchId);
  if (type !== "ALL") query = query.eq("type", type);
  const text = search.trim();
  if (text) query = query.ilike("concept", `%${text}%`);
  return rowsOf(
    cashMovementListRowSchema,
    unwrap(await query.order("created_at", { ascending: false })),
  );
}

export async function getShiftDetail(client: BackendClient, shiftId: number): Promise<ShiftDetail> {
  const [shift, orders, stockSummary, payments] = await Promise.all([
    client.from("PosShift").select(SHIFT_DETAIL_SELECT).eq("id", shiftId).single(),
    client
      .from("Order")
      .select(SHIFT_ORDERS_SELECT)
      .eq("shift_id", shiftId)
      .order("created_at", { ascending: false }),
    client
      .from("vw_shift_stock_summary")
      .select("*")
      .eq("shift_id", shiftId)
      .order("total_quantity_moved", { ascending: false }),
    client
      .from("Payment")
      .select(SHIFT_PAYMENTS_SELECT)
      .eq("shift_id", shiftId)
      .order("created_at", { ascending: false }),
  ]);
  if (shift.error) throw shift.error;
  // The shift's payments are part of its count (its cash sales, its expected balance), so they
  // are read whole or the count can't be made. The orders and the stock moved are lists beside
  // it: a failed or empty one shows as an empty section, and their rows are read one by one.
  const sideList = <S extends z.ZodMiniType>(
    schema: S,
    answer: { data: unknown; error: unknown },
  ): z.output<S>[] => (answer.error ? [] : rowsOf(schema, answer.data ?? []));
  return {
    ...rowOf(shiftRecordSchema, shift.data),
    orders: sideList(shiftOrderSchema, orders),
    payments: rowOf(z.array(shiftPaymentSchema), unwrap(payments)),
    stockSummary: sideList(shiftStockSummaryRowSchema, stockSummary),
  };
}
