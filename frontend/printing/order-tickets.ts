// A stored order as ticket data: the print queue rebuilds its receipts and kitchen tickets
// from the backend's record of the order, not from a cart.
import { orderNumber, roundToCents } from "@/data/domain";
import { isSaleLine, type OrderDetail } from "@/data/orders/types";
import type { KitchenTicketData } from "./kitchen-ticket";
import { modifierText, type ReceiptData, type ReceiptItem, type ReceiptPayment } from "./receipt";

const FINAL_CUSTOMER = "Cliente final";
const NAMELESS_BUSINESS = "Negocio";

// The order's top-level lines (combo parts travel inside their combo), limited to the lines
// named when any are named.
export function orderTicketItems(
  order: OrderDetail,
  wanted: readonly number[] = [],
): ReceiptItem[] {
  return order.items
    .filter(isSaleLine)
    .filter((line) => wanted.length === 0 || wanted.includes(line.id))
    .map((line) => ({
      id: line.id,
      quantity: line.quantity,
      name: line.name_at_order,
      total_amount: line.amount,
      modifiers: line.modifiers
        .map((choice) => modifierText(choice.group_name, choice.option_name))
        .filter((text) => text !== ""),
      components: order.items
        .filter((part) => part.parent_item_id === line.id)
        .map((part) => ({ quantity: part.quantity, name: part.name_at_order })),
      note: line.note,
    }));
}

function orderPayments(order: OrderDetail): ReceiptPayment[] {
  return order.payments.map((payment) => ({
    // A payment without a method prints with the card label.
    method: payment.method?.name ?? null,
    amount: payment.amount,
    currency: payment.currency?.name ?? "ARS",
    exchange_rate: payment.exchange_rate || 1,
  }));
}

export function orderReceipt(order: OrderDetail, items: ReceiptItem[]): ReceiptData {
  const payments = orderPayments(order);
  const tendered = roundToCents(
    payments.reduce((sum, payment) => sum + payment.amount * payment.exchange_rate, 0),
  );
  return {
    id: orderNumber(order),
    customer: { full_name: order.customer?.full_name || FINAL_CUSTOMER },
    business: { name: order.business?.name || NAMELESS_BUSINESS },
    items,
    total_amount: order.total_amount,
    subtotal_amount: order.subtotal_amount,
    discount_total: order.discount_total,
    surcharge_total: order.surcharge_total,
    customer_note: order.customer_note || undefined,
    payments,
    amount_tendered: tendered,
    change: tendered > order.total_amount ? tendered - order.total_amount : 0,
    operator: order.operator?.name,
  };
}

export function orderKitchenTicket(
  order: OrderDetail,
  items: ReceiptItem[],
  isReprint: boolean | undefined,
): KitchenTicketData {
  return {
    id: orderNumber(order),
    orderType: order.source === "POS_TERMINAL" ? "LOCAL" : "DELIVERY",
    customerName: order.customer?.full_name || FINAL_CUSTOMER,
    createdAt: order.created_at,
    generalNote: order.customer_note ?? "",
    items,
    isReprint,
  };
}
