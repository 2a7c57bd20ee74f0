import type { BackendClient } from "@/data/client";
import { z } from "zod/mini";
import { supportedCurrencySchema } from "@/data/currencies/types";
import { isConnectionFailure, isRefusal, NO_CONNECTION_MESSAGE } from "@/data/connection";
import { rowOf, rowsOf, unwrap } from "@/data/rows";
import { DEFAULT_CURRENCY_ID, type SupportedCurrency } from "@/data/domain";
import { answerWasLost, nothingBefore, UnconfirmedWriteError, writeOnce } from "@/data/write-once";
import {
  activeShiftSchema,
  cashMovementListRowSchema,
  newShiftSchema,
  shiftListRowSchema,
  shiftOrderSchema,
  shiftPaymentSchema,
  shiftRecordSchema,
  shiftStockSummaryRowSchema,
  type ActiveShift,
  type CashMovementFilters,
  type CashMovementListRow,
  type CashMovementRequest,
  type CloseShiftRequest,
  type MovementSent,
  type NewShift,
  type OpenedShift,
  type OpeningBalance,
  type OpeningFund,
  type OpeningSent,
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

const lookUps = () => import("./look-ups");

async function insertShift(
  client: BackendClient,
  { terminalId, operatorId }: OpeningSent,
): Promise<NewShift> {
  return rowOf(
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
  );
}

// How the shift an opening goes on with came to be: opened by this send, taken over from the
// terminal, or found after a lost answer (this opening, or an earlier one of this terminal).
type Opening = { shift: NewShift; how: "opened" | "taken-over" | "found" };

// The opening fund goes with the shift, and is sent only while the shift holds none: the
// terminal's open shift taken over may hold its fund already (recorded by another window, or
// by a lost send found since), and a shift's fund is recorded once. An earlier fund of the same
// shift still in doubt is looked up first, whatever the amounts typed now.
async function recordOpeningFund(client: BackendClient, fund: OpeningFund): Promise<void> {
  const look = await lookUps();
  let heldBefore: OpeningBalance[] = [];
  await writeOnce({
    kind: "shift-balances",
    sent: fund,
    sameWrite: (earlier, now) => earlier.shiftId === now.shiftId,
    readBefore: async () => (heldBefore = await look.openingFundOf(client, fund.shiftId)),
    send: async () => {
      if (heldBefore.length > 0) return true;
      unwrap(
        await client.from("PosShiftBalance").insert(
          fund.balances.map(({ currency_id, amount }) => ({
            shift_id: fund.shiftId,
            currency_id,
            opening_amount: amount,
            expected_amount: amount,
          })),
        ),
      );
      return true;
    },
    findSent: (sent) => look.findOpeningFund(client, sent),
    whereToCheck: look.CHECK_SHIFTS,
  });
}

// Two writes, each sent once: the shift, then its opening fund. The terminal's open shift, if
// it has one, is taken over instead of opening a second (another window opened it, or a lost
// opening of this terminal is found since), and goes on only with its fund recorded. A lost
// answer of either write is looked for before anything is sent again.
export async function createShift(
  client: BackendClient,
  request: OpenShiftRequest,
): Promise<OpenedShift> {
  const { terminalId, operatorId, openingCash, openingBalances } = request;
  const look = await lookUps();
  let openBefore: NewShift[] = [];
  const { shift, how } = await writeOnce<Opening, NewShift[], OpeningSent>({
    kind: "shift-opening",
    sent: { terminalId, operatorId },
    // A terminal has one open shift, whoever opened it.
    sameWrite: (earlier, now) => earlier.terminalId === now.terminalId,
    readBefore: async () => (openBefore = await look.openShiftsOf(client, terminalId)),
    send: async () => {
      const [open] = openBefore;
      if (open) return { shift: open, how: "taken-over" };
      return { shift: await insertShift(client, { terminalId, operatorId }), how: "opened" };
    },
    findSent: async (sent) => {
      const found = await look.findOpenedShift(client, sent);
      return found && { shift: found, how: "found" };
    },
    whereToCheck: look.CHECK_SHIFTS,
  });
  const balances =
    openingBalances.length > 0
      ? openingBalances
      : [{ currency_id: DEFAULT_CURRENCY_ID, amount: openingCash }];
  try {
    await recordOpeningFund(client, { shiftId: shift.id, balances });
  } catch (fundFailure) {
    // A shift just opened without its fund would be counted and closed without it. Only a fund
    // known not to be recorded lets it go: one in doubt may be recorded yet, and a shift taken
    // over or found is not this send's to remove; the next opening takes it over and records
    // its fund once proved absent.
    if (how === "opened" && !(fundFailure instanceof UnconfirmedWriteError)) {
      await client.from("PosShift").delete().eq("id", shift.id);
    }
    throw fundFailure;
  }
  return { ...shift, takenOver: how === "taken-over" };
}

const CLOSE_FAILED_MESSAGE = "No se pudo cerrar el turno de caja";

// The close's answer is its outcome: without an error the shift is closed, and the function's
// result is not read. A failure is thrown with the backend's reason as its text, and with the
// answer's status and code, which tell the backend's refusal from an answer that never came.
async function sendClose(
  client: BackendClient,
  { shiftId, countedBalances, operatorId }: CloseShiftRequest,
): Promise<true> {
  const { error, status } = await client.rpc("close_pos_shift", {
    p_shift_id: shiftId,
    p_counted_balances: countedBalances,
    p_operator_id: operatorId,
  });
  if (!error) return true;
  console.error("Error al cerrar turno:", error);
  const reason = isConnectionFailure(error)
    ? NO_CONNECTION_MESSAGE
    : error.message || CLOSE_FAILED_MESSAGE;
  throw Object.assign(new Error(reason, { cause: error }), { status, code: error.code });
}

// A close whose answer was lost may have closed the shift all the same; so may an earlier close
// of the same shift sent from this terminal that is still in doubt, after which the backend
// refuses this one as already closed. Only then is the shift read back (`findClose`). A close
// answered with an error of its own (a refusal, a lapsed session, a denied right) is that
// failure.
export async function closeShift(client: BackendClient, request: CloseShiftRequest): Promise<void> {
  const look = await lookUps();
  await writeOnce({
    kind: "shift-close",
    sent: request,
    // A shift closes once, whatever the count.
    sameWrite: (earlier, now) => earlier.shiftId === now.shiftId,
    readBefore: nothingBefore,
    send: () => sendClose(client, request),
    inDoubt: (failure, repeat) => answerWasLost(failure) || (repeat && isRefusal(failure)),
    findSent: (sent) => look.findClose(client, sent),
    whereToCheck: look.CHECK_SHIFTS,
  });
}

// A movement recorded twice puts money in the drawer that nobody put there: a lost answer is
// looked for (every field sent, among the shift's movements not read before the send) before
// the cashier may send it again.
export async function createCashMovement(
  client: BackendClient,
  request: CashMovementRequest,
): Promise<{ id: number }> {
  const look = await lookUps();
  const sent: MovementSent = {
    shift_id: request.shiftId,
    operator_id: request.operatorId ?? null,
    user_id: request.userId ?? null,
    type: request.type,
    amount: request.amount,
    currency_id: request.currencyId ?? DEFAULT_CURRENCY_ID,
    concept: request.concept,
  };
  return writeOnce({
    kind: "cash-movement",
    sent,
    readBefore: () => look.movementsBefore(client, sent),
    send: async () =>
      rowOf(
        z.object({ id: z.number() }),
        unwrap(
          await client
            .from("PosCashMovement")
            .insert({ ...sent, created_at: new Date().toISOString() })
            .select("id")
            .single(),
        ),
      ),
    findSent: (kept) => look.findMovement(client, kept),
    whereToCheck: look.CHECK_MOVEMENTS,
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
