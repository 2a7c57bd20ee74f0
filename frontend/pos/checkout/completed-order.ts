// The record of a charge that went through, kept for the success screen and its tickets, and
// the payments it lists.
import type { OrderNumber, SupportedCurrency } from "@/data/domain";
import type { DispatchOrderResult, OrderDetail, OrderPayment } from "@/data/orders/types";
import type { ReceiptPayment } from "@/printing";
import type { CartLine, CustomPayment, PaymentMode } from "../cart/types";
import type { Totals } from "./totals";

export const FINAL_CUSTOMER = "Consumidor Final";

// A line named to the cashier: what an order recorded has that the cart no longer has.
export interface LineSummary {
  name: string;
  quantity: number;
  unit: string | null;
}

// A payment as an order recorded it, or as the sale would have: its method, its amount in its
// own currency, and that currency.
export interface PaidWith {
  method: string | null;
  amount: number;
  currency: string;
}

// Why the order recorded is not, or is not known to be, the sale as the cart had it:
// - "declared": the cashier said it was recorded; nothing of it was read;
// - "unread": found by this cart's only send, so it is this sale, but it could not be read whole;
// - "uncompared": found, but the id went out with other carts too and the order could not be
//   read whole to compare: which cart it holds is not known;
// - "lines-unrecorded": read whole, but a line of it records no quantity or no name, so what it
//   holds of the cart can't be told: the cart stays for the cashier to check;
// - "differs": read whole, and it is not the sale: an earlier send of the sale won. `total` is
//   the order's; `sentTotal` the sale's, when they differ; `payments` both, when they differ.
export type SaleCheck =
  | { kind: "declared" }
  | { kind: "unread" }
  | { kind: "uncompared"; total: number | null }
  | { kind: "lines-unrecorded"; total: number }
  | {
      kind: "differs";
      total: number;
      extra: LineSummary[];
      sentTotal: number | null;
      payments: { recorded: PaidWith[]; sent: PaidWith[] } | null;
    };

export interface CompletedOrder {
  // The order's id and number, as far as they were read; null when they were not.
  id: number | null;
  localId: OrderNumber | null;
  clientName: string;
  customerNote: string;
  total: number;
  subtotal: number;
  discount: number;
  surcharge: number;
  // How it was paid; null for an order recorded without payments.
  method: PaymentMode | null;
  amountTendered: number | null;
  change: number | null;
  paidAmount: number;
  items: CartLine[];
  // The order's item rows, null when they were not read.
  dbItems: DispatchOrderResult["items"] | null;
  // The sale's payments, for its receipt when its order was not read back.
  payments: ReceiptPayment[];
  // The order as the backend keeps it, read whole after the sale's answer was lost: its figures
  // are the ones shown, and its tickets are printed from it, never from the cart.
  record: OrderDetail | null;
  // Null when the order recorded is this sale, read whole.
  check: SaleCheck | null;
  // The cart's lines that the order recorded lacks: the next sale starts with them.
  nextSale: CartLine[];
}

// A sold sale whose tickets can be printed here: from its order read whole, or from the sale
// its answer recorded.
export type PrintableOrder = CompletedOrder & {
  id: number;
  dbItems: DispatchOrderResult["items"];
};

export function isPrintable(order: CompletedOrder): order is PrintableOrder {
  if (order.id === null || !order.dbItems) return false;
  return order.record !== null || (order.check === null && order.localId !== null);
}

// The number an order is shown by: its own, else its id; none when neither was read.
export function orderLabel(order: Pick<CompletedOrder, "id" | "localId">): string | null {
  const number = order.localId ?? order.id;
  return number === null ? null : `Orden #${String(number)}`;
}

// A manual payment's worth in pesos cents; a missing rate counts as pesos.
export function customPaymentCents(payment: CustomPayment): number {
  return Math.round(payment.amount * (payment.exchange_rate || 1));
}

export function customPaymentsTotal(payments: CustomPayment[]): number {
  return payments.reduce((sum, payment) => sum + customPaymentCents(payment), 0);
}

// The three currencies every backend has, for when its list has not arrived yet.
const KNOWN_CURRENCIES: SupportedCurrency[] = [
  { id: 1, name: "ARS" },
  { id: 2, name: "USD" },
  { id: 3, name: "CH" },
];

// The currency's name as the backend lists it, so that a currency added there is printed
// under its own name and never as pesos.
export function currencyNameOf(currencies: SupportedCurrency[], currencyId: number): string {
  const named = (list: SupportedCurrency[]) => list.find((currency) => currency.id === currencyId);
  return (named(currencies) ?? named(KNOWN_CURRENCIES))?.name ?? `#${String(currencyId)}`;
}

export interface Tender {
  method: PaymentMode;
  customPayments: CustomPayment[];
  tendered: number;
}

export function receiptPayments(
  tender: Tender,
  total: number,
  currencies: SupportedCurrency[],
): { payments: ReceiptPayment[]; paidAmount: number } {
  if (tender.method === "CUSTOM") {
    return {
      payments: tender.customPayments.map((payment) => ({
        method: payment.method,
        amount: payment.amount,
        currency: currencyNameOf(currencies, payment.currency_id),
        exchange_rate: payment.exchange_rate || 1,
      })),
      paidAmount: Math.min(customPaymentsTotal(tender.customPayments), total),
    };
  }
  if (tender.method === "CASH") {
    return {
      payments: [{ method: "CASH", amount: tender.tendered, currency: "ARS", exchange_rate: 1 }],
      paidAmount: Math.min(tender.tendered, total),
    };
  }
  return {
    payments: [{ method: tender.method, amount: total, currency: "ARS", exchange_rate: 1 }],
    paidAmount: total,
  };
}

// What is known of the order that recorded a sale: the sale's answer or an order read whole,
// or what could be read of one (nothing, on the cashier's word).
export interface RecordedAs {
  orderId: number | null;
  localId: OrderNumber | null;
  items: DispatchOrderResult["items"] | null;
}

export interface CompletedSale {
  result: RecordedAs;
  clientName: string;
  customerNote: string;
  totals: Totals;
  tender: Tender;
  lines: CartLine[];
  // The lines the order held before, when the sale added to one.
  heldItemIds: number[];
  currencies: SupportedCurrency[];
}

// The payments the sale sends, as the backend records them: the whole total in the one method,
// or each manual payment; nothing is recorded of a zero amount.
export function sentPayments(sale: Pick<CompletedSale, "tender" | "totals">): PaidWith[] {
  const { tender, totals } = sale;
  const payments =
    tender.method === "CUSTOM"
      ? tender.customPayments.map((payment) => ({
          method: payment.method,
          amount: payment.amount,
          currency: currencyNameOf([], payment.currency_id),
        }))
      : [{ method: tender.method, amount: totals.totalAmount, currency: "ARS" }];
  return payments.filter((payment) => payment.amount > 0);
}

// A payment as the record keeps it: the method's name in upper case (as the shift's count reads
// it), pesos when it names no currency; nothing is recorded of a zero amount.
function paidWith(payments: readonly OrderPaymentLike[]): PaidWith[] {
  return payments
    .map((payment) => ({
      method: payment.method?.name.toUpperCase() ?? null,
      amount: payment.amount,
      currency: payment.currency?.name ?? "ARS",
    }))
    .filter((payment) => payment.amount > 0);
}

type OrderPaymentLike = Pick<OrderPayment, "method" | "amount" | "currency">;

export function recordedPayments(record: OrderDetail): PaidWith[] {
  return paidWith(record.payments);
}

// The payments an order added to gained from the sale.
export function addedPayments(added: readonly OrderPayment[]): PaidWith[] {
  return paidWith(added);
}

// The payment mode the success screen names for what an order recorded.
function modeOf(payments: PaidWith[]): PaymentMode | null {
  const [only] = payments;
  if (!only) return null;
  if (payments.length === 1 && (only.method === "CASH" || only.method === "VIRTUAL_WALLET")) {
    return only.method;
  }
  return "CUSTOM";
}

// The sold state shown with the payments recorded: how it was paid and what it holds as paid.
// The cash handed over and the change are the sale's, so they are shown only when the sale's
// cash payment was recorded as it was: the whole total, in cash.
function paidAsRecorded(
  order: CompletedOrder,
  recorded: PaidWith[],
  total: number,
  paidAmount: number,
): CompletedOrder {
  const [only] = recorded;
  const cashAsSent =
    order.method === "CASH" &&
    recorded.length === 1 &&
    only?.method === "CASH" &&
    only.amount === order.total &&
    total === order.total;
  return {
    ...order,
    total,
    paidAmount,
    method: modeOf(recorded),
    amountTendered: cashAsSent ? order.amountTendered : null,
    change: cashAsSent ? order.change : null,
  };
}

// The sold state shown from the order as recorded: its total, what it holds as paid and how.
function asRecorded(order: CompletedOrder, record: OrderDetail): CompletedOrder {
  return {
    ...paidAsRecorded(order, recordedPayments(record), record.total_amount, record.paid_amount),
    record,
  };
}

// The sold state of a sale that added to an order, shown with the payments the order gained
// from it (the order's own figures are the whole order's): how it was paid, and the payments
// its receipt lists.
export function asAdded(order: CompletedOrder, added: readonly OrderPayment[]): CompletedOrder {
  const paid = added.reduce(
    (sum, payment) => sum + Math.round(payment.amount * payment.exchange_rate),
    0,
  );
  return {
    ...paidAsRecorded(order, addedPayments(added), order.total, Math.min(paid, order.total)),
    payments: added.map((payment) => ({
      method: payment.method?.name ?? null,
      amount: payment.amount,
      currency: payment.currency?.name ?? "ARS",
      exchange_rate: payment.exchange_rate,
    })),
  };
}

export function completedOrderOf(
  sale: CompletedSale,
  check: SaleCheck | null = null,
  nextSale: CartLine[] = [],
  record: OrderDetail | null = null,
): CompletedOrder {
  const { result, totals, tender } = sale;
  const cash = tender.method === "CASH";
  const { payments, paidAmount } = receiptPayments(tender, totals.totalAmount, sale.currencies);
  const order: CompletedOrder = {
    id: result.orderId,
    localId: result.localId,
    clientName: sale.clientName.trim() || FINAL_CUSTOMER,
    customerNote: sale.customerNote,
    total: totals.totalAmount,
    subtotal: totals.subtotalAmount,
    discount: totals.discountTotal,
    surcharge: totals.surchargeTotal,
    method: tender.method,
    amountTendered: cash ? tender.tendered : null,
    change: cash ? tender.tendered - totals.totalAmount : null,
    paidAmount,
    items: sale.lines,
    dbItems: result.items,
    payments,
    record: null,
    check,
    nextSale,
  };
  return record ? asRecorded(order, record) : order;
}
