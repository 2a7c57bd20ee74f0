// The count ("arqueo") of one shift or of several at once, worked out from the shift details.
// One shift is counted as a selection of one: the figures are the same either way.
import { format } from "date-fns";
import { es } from "date-fns/locale";
import { ShiftStatus } from "@/data/domain";
import type { ShiftDetail, ShiftPayment, ShiftStockSummaryRow } from "@/data/shifts/types";

const DEFAULT_CURRENCY_NAME = "ARS";
const CANCELLED = "CANCELLED";
const CASH = "CASH";

// All amounts are cents of the currency named.
export interface CurrencyCount {
  currencyName: string;
  opening: number;
  expected: number;
  counted: number;
  variance: number;
  payIn: number;
  payOut: number;
  salesCash: number;
}

export interface CashCount {
  currencies: CurrencyCount[];
  // Every payment that is not cash, whatever its currency: it never reaches the drawer.
  salesVirtual: number;
  payments: ShiftPayment[];
  movements: ShiftDetail["movements"];
  stockSummary: { item_name: string; total_quantity_moved: number }[];
  anyOpen: boolean;
}

// A payment is left out of the count when it or the order it paid was cancelled.
export function isCancelledPayment(payment: ShiftPayment): boolean {
  return (
    payment.status?.name === CANCELLED ||
    payment.orderpayments[0]?.order?.status?.name === CANCELLED
  );
}

function isCashMethod(methodName: string | undefined): boolean {
  return (methodName ?? "").toUpperCase() === CASH;
}

function emptyCount(currencyName: string): CurrencyCount {
  return {
    currencyName,
    opening: 0,
    expected: 0,
    counted: 0,
    variance: 0,
    payIn: 0,
    payOut: 0,
    salesCash: 0,
  };
}

// Counts the shifts in the order given. Currencies are listed as first met, shift by shift
// (balances, then movements, then cash payments). The stored expected, counted and variance
// amounts are the backend's word for closed shifts; while any shift is open the expected
// amounts are worked out here instead, from what the drawer has seen so far.
export function countCash(shifts: readonly ShiftDetail[]): CashCount {
  const currencies = new Map<string, CurrencyCount>();
  const entry = (name: string | undefined) => {
    const key = name ?? DEFAULT_CURRENCY_NAME;
    let count = currencies.get(key);
    if (!count) {
      count = emptyCount(key);
      currencies.set(key, count);
    }
    return count;
  };
  let salesVirtual = 0;
  const stock = new Map<string, number>();

  for (const shift of shifts) {
    const closed = shift.status !== ShiftStatus.OPEN;
    for (const balance of shift.balances) {
      const count = entry(balance.currency?.name);
      count.opening += balance.opening_amount ?? 0;
      if (closed) {
        count.expected += balance.expected_amount ?? 0;
        count.counted += balance.counted_amount ?? 0;
        count.variance += balance.variance ?? 0;
      }
    }
    for (const movement of shift.movements) {
      const count = entry(movement.currency?.name);
      if (movement.type === "PAY_IN") count.payIn += movement.amount;
      else if (movement.type === "PAY_OUT") count.payOut += movement.amount;
    }
    for (const payment of shift.payments) {
      if (isCancelledPayment(payment)) continue;
      if (isCashMethod(payment.method?.name))
        entry(payment.currency?.name).salesCash += payment.amount;
      else salesVirtual += payment.amount;
    }
    for (const row of shift.stockSummary) addStock(stock, row);
  }

  const anyOpen = shifts.some((shift) => shift.status === ShiftStatus.OPEN);
  if (anyOpen) {
    for (const count of currencies.values()) {
      count.expected = count.opening + count.payIn - count.payOut + count.salesCash;
    }
  }
  return {
    currencies: [...currencies.values()],
    salesVirtual,
    payments: shifts.flatMap((shift) => shift.payments),
    movements: shifts.flatMap((shift) => shift.movements),
    stockSummary: [...stock].map(([item_name, total_quantity_moved]) => ({
      item_name,
      total_quantity_moved,
    })),
    anyOpen,
  };
}

function addStock(stock: Map<string, number>, row: ShiftStockSummaryRow) {
  stock.set(row.item_name, (stock.get(row.item_name) ?? 0) + Number(row.total_quantity_moved));
}

// The people who worked the shift: who opened and closed it, who moved cash and who took
// orders, each once, in that order.
export function involvedStaff(shift: ShiftDetail): string[] {
  const people = new Map<number, string>();
  const add = (person: { id: number; name: string } | null | undefined) => {
    if (person && !people.has(person.id)) people.set(person.id, person.name);
  };
  add(shift.opened_by_operator);
  add(shift.closed_by_operator);
  shift.movements.forEach((movement) => add(movement.operator));
  shift.orders.forEach((order) => add(order.operator));
  return [...people.values()];
}

const cashFormat = new Intl.NumberFormat("es-AR", { minimumFractionDigits: 2 });

// "$" and the amount in pesos with at least two decimals, whatever the currency: the
// currency's name is shown beside it where it matters.
export function formatCashAmount(cents: number): string {
  return `$${cashFormat.format(cents / 100)}`;
}

export function formatLongDate(time: string): string {
  return format(new Date(time), "dd 'de' MMMM, yyyy", { locale: es });
}

// The days a selection of shifts was opened on: one date when all opened at the same
// moment, else the first and the last day.
export function combinedDateLine(openedAt: readonly string[]): string {
  const times = openedAt.map((time) => new Date(time)).sort((a, b) => a.getTime() - b.getTime());
  const earliest = times[0];
  const latest = times.at(-1);
  if (!earliest || !latest) return "";
  if (earliest.getTime() === latest.getTime())
    return format(earliest, "dd 'de' MMMM, yyyy", { locale: es });
  return `${format(earliest, "dd/MM/yyyy")} → ${format(latest, "dd/MM/yyyy")}`;
}
