// How the checkout tells the cashier what an order recorded and the sale did not agree on, and
// how it ends a sentence with a reason the backend gave.
import { formatPesos, formatSoldQuantity, paymentMethodLabels } from "@/data/domain";
import type { LineSummary, PaidWith, SaleCheck } from "./completed-order";

// A sentence that ends in a reason: the reason's own final stop kept, never doubled.
export function withReason(text: string, reason: string): string {
  const sentence = `${text}: ${reason.trim()}`;
  return /[.!?…]$/.test(sentence) ? sentence : `${sentence}.`;
}

// The shared label, else the stored name.
const methodName = (method: string | null) =>
  method === null ? "un pago sin método" : (paymentMethodLabels[method] ?? method);

// "Efectivo", "Efectivo y Tarjeta Débito", "Efectivo, Tarjeta Débito y Billetera Virtual".
function listed(texts: string[]): string {
  if (texts.length <= 1) return texts.join("");
  return `${texts.slice(0, -1).join(", ")} y ${texts.at(-1) ?? ""}`;
}

const amountOf = (payment: PaidWith) =>
  payment.currency === "ARS"
    ? formatPesos(payment.amount)
    : `${formatPesos(payment.amount)} ${payment.currency}`;

const paidWith = (payments: PaidWith[]) =>
  listed(payments.map((payment) => `${methodName(payment.method)} por ${amountOf(payment)}`));

const methods = (payments: PaidWith[]) =>
  listed([...new Set(payments.map((payment) => methodName(payment.method)))]);

// The sale's side names its amounts only when the methods agree: then they are the difference.
function paymentsText({ recorded, sent }: { recorded: PaidWith[]; sent: PaidWith[] }): string {
  const sameMethods = methods(recorded) === methods(sent);
  const recordedText = recorded.length === 0 ? "sin pagos" : `con ${paidWith(recorded)}`;
  const sentText = sent.length === 0 ? "sin pagos" : sameMethods ? paidWith(sent) : methods(sent);
  return `Quedó registrada ${recordedText}; el carrito decía ${sentText}.`;
}

// "Coca-Cola 500 ml (1 un.), Queso Cremoso (250 Gramos)"; `bareUnit` leaves out a single unit.
export function linesText(lines: LineSummary[], { bareUnit = false } = {}): string {
  return lines
    .map((line) =>
      bareUnit && line.quantity === 1 && formatSoldQuantity(1, line.unit) === "1 un."
        ? line.name
        : `${line.name} (${formatSoldQuantity(line.quantity, line.unit)})`,
    )
    .join(", ");
}

type Differs = Extract<SaleCheck, { kind: "differs" }>;

// Each figure of the order that is not the sale's, named after a sentence that names the
// order's total. With lines that differ, a total that differs follows from them; with the
// same methods, payments that differ follow from the lines or the total: only what follows from
// nothing said is named.
export function figureTexts(check: Differs, { linesDiffer = false } = {}): string[] {
  const { payments, sentTotal } = check;
  const total =
    sentTotal === null || linesDiffer ? [] : [`El carrito decía ${formatPesos(sentTotal)}.`];
  const named =
    payments !== null &&
    (methods(payments.recorded) !== methods(payments.sent) || (!linesDiffer && total.length === 0));
  return [...total, ...(named ? [paymentsText(payments)] : [])];
}

// Why an order's lines can't be set against the cart.
export const UNRECORDED_LINE = "una línea de la orden no registra su cantidad o su nombre";

// "Le falta: …" or "Le faltan: …", by the number of lines.
export function lackingText(lacking: LineSummary[]): string {
  return `${lacking.length === 1 ? "Le falta:" : "Le faltan:"} ${linesText(lacking)}.`;
}

// What became of a sale the cashier took for recorded, as the order found says: "La venta que
// diste por registrada quedó como Orden #1007 por $1.700: falta Coca-Cola 500 ml." Lines the
// order lacks are what was not recorded; with the lines alike, its other figures are named. An
// order whose lines can't be compared says so.
export function declaredSaleText(
  label: string,
  check: Differs | Extract<SaleCheck, { kind: "lines-unrecorded" }>,
  lacking: LineSummary[],
): string {
  const head = `La venta que diste por registrada quedó como ${label} por ${formatPesos(check.total)}`;
  if (check.kind === "lines-unrecorded") {
    return `${head}, pero ${UNRECORDED_LINE}: no se puede saber si falta algo. Revisala en Historial de Órdenes.`;
  }
  const clauses = [
    ...(lacking.length > 0
      ? [`${lacking.length === 1 ? "falta" : "faltan"} ${linesText(lacking, { bareUnit: true })}`]
      : []),
    ...(check.extra.length > 0
      ? [`incluye además ${linesText(check.extra, { bareUnit: true })}`]
      : []),
  ];
  if (clauses.length === 0) return [`${head}.`, ...figureTexts(check)].join(" ");
  return [`${head}: ${clauses.join("; ")}.`, ...figureTexts(check, { linesDiffer: true })].join(
    " ",
  );
}
