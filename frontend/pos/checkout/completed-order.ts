// The record of a charge that went through, kept for the success screen and its tickets, and
// the payments it lists.
import type { SupportedCurrency } from "@/data/domain";
import type { DispatchOrderResult } from "@/data/orders/types";
import type { ReceiptPayment } from "@/printing";
import type { CartLine, CustomPayment, PaymentMode } from "../cart/types";
import type { Totals } from "./totals";

export const FINAL_CUSTOMER = "Consumidor Final";

export interface CompletedOrder {
  id: number;
  localId: number;
  clientName: string;
  customerNote: string;
  total: number;
  subtotal: number;
  discount: number;
  surcharge: number;
  method: PaymentMode;
  amountTendered: number | null;
  change: number | null;
  paidAmount: number;
  items: CartLine[];
  dbItems: DispatchOrderResult["items"];
  payments: ReceiptPayment[];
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

export interface CompletedSale {
  result: DispatchOrderResult;
  clientName: string;
  customerNote: string;
  totals: Totals;
  tender: Tender;
  lines: CartLine[];
  currencies: SupportedCurrency[];
}

export function completedOrderOf(sale: CompletedSale): CompletedOrder {
  const { result, totals, tender } = sale;
  const cash = tender.method === "CASH";
  const { payments, paidAmount } = receiptPayments(tender, totals.totalAmount, sale.currencies);
  return {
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
  };
}
