// The lines of a split payment as typed, and the payments they stand for.
import { formatCurrency, parseMoneyInput, parseTypedNumber } from "@/data/domain";
import type { CustomPayment } from "../cart/types";

export const PESOS_ID = 1;
export const DEFAULT_FOREIGN_RATE = 1500;

export interface ManualPaymentLine {
  // The line's identity for as long as it lives, so its fields stay the same elements while
  // lines before it come and go.
  id: number;
  method: CustomPayment["method"];
  currency_id: number;
  // The amount as typed, in units of the line's currency.
  rawAmount: string;
  // As typed: pesos per unit of the currency.
  rawRate: string;
}

export const manualPaymentMethods: { code: CustomPayment["method"]; label: string }[] = [
  { code: "CASH", label: "Efectivo" },
  { code: "DEBIT_CARD", label: "Tarjeta Débito" },
  { code: "CREDIT_CARD", label: "Tarjeta Crédito" },
  { code: "VIRTUAL_WALLET", label: "Billetera / Transf." },
];

let lastLineId = 0;

export function newLine(rawAmount = "0"): ManualPaymentLine {
  lastLineId += 1;
  return { id: lastLineId, method: "CASH", currency_id: PESOS_ID, rawAmount, rawRate: "1" };
}

function amountCents(line: ManualPaymentLine): number | null {
  const read = parseMoneyInput(line.rawAmount);
  return read.ok ? read.cents : null;
}

// Pesos lines are always at 1; a foreign line's rate is what was typed (NaN when empty or not
// a number).
function rateOf(line: ManualPaymentLine): number {
  if (line.currency_id === PESOS_ID) return 1;
  return parseTypedNumber(line.rawRate) ?? NaN;
}

// What the lines add up to in pesos cents as they stand; unreadable amounts count as 0 and
// a missing rate as 1, so the figure moves while the operator types.
export function enteredCents(lines: ManualPaymentLine[]): number {
  return lines.reduce((sum, line) => {
    const cents = amountCents(line) ?? 0;
    const rate = rateOf(line);
    return sum + Math.round(cents * (rate > 0 ? rate : 1));
  }, 0);
}

// `paid` is what the payments are worth in pesos cents.
export type PaymentsRead =
  { ok: true; payments: CustomPayment[]; paid: number } | { ok: false; error: string };

export function readPayments(
  lines: ManualPaymentLine[],
  total: number,
  allowPartial: boolean,
): PaymentsRead {
  const payments: CustomPayment[] = [];
  let sum = 0;
  for (const line of lines) {
    const cents = amountCents(line);
    if (cents === null) return { ok: false, error: "Hay montos inválidos en los pagos." };
    const rate = rateOf(line);
    // A foreign payment without a rate would be recorded as worth nothing (or less than
    // nothing) in pesos.
    if (!(rate > 0)) {
      return { ok: false, error: "La cotización de cada moneda extranjera debe ser mayor a cero." };
    }
    sum += Math.round(cents * rate);
    payments.push({
      method: line.method,
      currency_id: line.currency_id,
      amount: cents,
      exchange_rate: rate,
    });
  }
  if (allowPartial && sum > total) {
    return {
      ok: false,
      error: `La suma de los pagos no puede superar el monto total. Sobran: ${formatCurrency(sum - total)}`,
    };
  }
  if (!allowPartial && sum !== total) {
    return {
      ok: false,
      error: `La suma de los pagos debe ser exactamente igual al monto total. Faltan/Sobran: ${formatCurrency(Math.abs(sum - total))}`,
    };
  }
  return { ok: true, payments, paid: sum };
}
