// How each shift write whose answer was lost is looked for before anyone may repeat it. A
// record is read as the screens read it (a count or an opening amount missing is 0, a movement
// without a currency is in pesos), among the records of the write's own scope (the shift, the
// terminal) that were not there before it left. The terminal stamps a movement's and a shift's
// time itself, so no time is compared: a terminal whose clock is off neither misses its own
// record nor takes one made before it. Loaded only by the writes.
import { z } from "zod/mini";
import type { BackendClient } from "@/data/client";
import { DEFAULT_CURRENCY_ID, ShiftStatus } from "@/data/domain";
import { rowOf, unwrap } from "@/data/rows";
import { newRecords, OvertakenWriteError, type SentWrite } from "@/data/write-once";
import {
  cashMovementRowSchema,
  closedShiftSchema,
  newShiftSchema,
  openingBalanceSchema,
  type CashMovementRow,
  type ClosedShift,
  type CloseShiftRequest,
  type MovementSent,
  type NewShift,
  type OpeningBalance,
  type OpeningFund,
  type OpeningSent,
} from "./types";

// Where the person checks a shift write in doubt before repeating it: the screen of the shifts,
// which the forms of a write in doubt open at its shift.
export const CHECK_SHIFTS = "Revisá Control de Turnos antes de repetir.";
export const CHECK_MOVEMENTS =
  "Revisá los movimientos del turno en Control de Turnos antes de repetir.";

const idsOnly = z.array(z.looseObject({ id: z.number() }));

// Cash movement.

export function holdsMovement(sent: MovementSent, record: CashMovementRow): boolean {
  return (
    record.shift_id === sent.shift_id &&
    record.operator_id === sent.operator_id &&
    record.user_id === sent.user_id &&
    record.type === sent.type &&
    record.amount === sent.amount &&
    (record.currency_id ?? DEFAULT_CURRENCY_ID) === sent.currency_id &&
    record.concept === sent.concept
  );
}

const MOVEMENT_COLUMNS =
  "id, shift_id, operator_id, user_id, type, amount, currency_id, concept, created_at";

// The shift's movements of the type, amount and concept sent: a shift's movements are few, so
// those made before the send are all read and left out by id.
async function movementsLike(client: BackendClient, sent: MovementSent): Promise<unknown> {
  return unwrap(
    await client
      .from("PosCashMovement")
      .select(MOVEMENT_COLUMNS)
      .eq("shift_id", sent.shift_id)
      .eq("type", sent.type)
      .eq("amount", sent.amount)
      .eq("concept", sent.concept),
  );
}

export async function movementsBefore(
  client: BackendClient,
  sent: MovementSent,
): Promise<number[]> {
  return rowOf(idsOnly, await movementsLike(client, sent)).map(({ id }) => id);
}

export async function findMovement(
  client: BackendClient,
  { sent, before }: SentWrite<number[], MovementSent>,
): Promise<{ id: number } | null> {
  const made = newRecords(cashMovementRowSchema, await movementsLike(client, sent), before);
  const found = made.find((record) => holdsMovement(sent, record));
  return found ? { id: found.id } : null;
}

// Shift opening.

// The terminal's open shifts: the one an opening takes over instead of opening a second, and
// those its look-up leaves out.
export async function openShiftsOf(client: BackendClient, terminalId: number): Promise<NewShift[]> {
  const data = unwrap(
    await client
      .from("PosShift")
      .select("id, opened_at, status")
      .eq("terminal_id", terminalId)
      .eq("status", ShiftStatus.OPEN)
      .order("id", { ascending: true }),
  );
  return rowOf(z.array(newShiftSchema), data);
}

// The shift a lost opening made: open on its terminal, opened by its operator, and not among
// the shifts open before it.
export async function findOpenedShift(
  client: BackendClient,
  { sent, before }: SentWrite<NewShift[], OpeningSent>,
): Promise<NewShift | null> {
  const data = unwrap(
    await client
      .from("PosShift")
      .select("id, opened_at, status")
      .eq("terminal_id", sent.terminalId)
      .eq("opened_by_operator_id", sent.operatorId)
      .eq("status", ShiftStatus.OPEN)
      .order("id", { ascending: true }),
  );
  const [found] = newRecords(
    newShiftSchema,
    data,
    before.map(({ id }) => id),
  );
  return found ?? null;
}

// Opening fund.

export async function openingFundOf(
  client: BackendClient,
  shiftId: number,
): Promise<OpeningBalance[]> {
  const data = unwrap(
    await client
      .from("PosShiftBalance")
      .select("currency_id, opening_amount")
      .eq("shift_id", shiftId),
  );
  return rowOf(z.array(openingBalanceSchema), data);
}

// How a shift's balances stand to the opening fund sent. Besides the fund, a shift holds only
// the balances the backend opens at zero for a currency money moved in, so the fund is held
// when each currency sent holds its amount; it is absent when none of them has a balance.
// Anything else (a currency held with another amount, some held and some not) is a fund this
// write can't tell for its own or for absent.
export type FundHeld = "held" | "absent" | "unclear";

export function holdsOpeningFund(
  sent: OpeningFund["balances"],
  stored: readonly OpeningBalance[],
): FundHeld {
  const holding = sent.map(({ currency_id, amount }) => {
    const balance = stored.find((row) => row.currency_id === currency_id);
    if (!balance) return "absent";
    return balance.opening_amount === amount ? "held" : "unclear";
  });
  if (holding.every((state) => state === "held")) return "held";
  if (holding.every((state) => state === "absent")) return "absent";
  return "unclear";
}

export async function findOpeningFund(
  client: BackendClient,
  { sent }: SentWrite<unknown, OpeningFund>,
): Promise<true | null> {
  const held = holdsOpeningFund(sent.balances, await openingFundOf(client, sent.shiftId));
  if (held === "unclear") {
    throw new Error("El turno tiene un fondo inicial distinto del enviado.");
  }
  return held === "held" ? true : null;
}

// Shift close.

// Told when a close in doubt finds the shift closed with another count or by another operator.
export const CLOSED_ELSEWHERE_MESSAGE = "La caja ya fue cerrada desde otro lugar.";

// Whether the closed shift holds this close: its operator, and for every balance the amount
// this close counted for its currency, 0 for a currency it did not count (as the backend counts
// it, and as a count missing reads). A shift closes once, so a record that holds all of it is
// this close's.
export function holdsClose(
  { countedBalances, operatorId }: CloseShiftRequest,
  shift: ClosedShift,
): boolean {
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

// Still open, the close is not there yet; closed with this close's count, it is this close;
// closed otherwise, someone else closed it and this count is recorded nowhere.
export async function findClose(
  client: BackendClient,
  { sent }: SentWrite<unknown, CloseShiftRequest>,
): Promise<true | null> {
  const data = unwrap(
    await client
      .from("PosShift")
      .select(
        "id, status, closed_at, closed_by_operator_id, balances:PosShiftBalance(currency_id, counted_amount)",
      )
      .eq("id", sent.shiftId)
      .maybeSingle(),
  );
  const shift = rowOf(z.nullable(closedShiftSchema), data ?? null);
  if (shift?.status !== ShiftStatus.CLOSED) return null;
  if (holdsClose(sent, shift)) return true;
  throw new OvertakenWriteError(CLOSED_ELSEWHERE_MESSAGE, sent, shift);
}
