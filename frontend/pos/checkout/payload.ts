// The sale as the backend function that records it expects it, built from the cart at the
// moment of charging.
import type { DispatchOrderItem, DispatchOrderParams } from "@/data/orders/types";
import type { CartData } from "../cart/cart-store";
import type { Cart } from "../cart/types";
import type { Totals } from "./totals";

export interface DispatchContext {
  businessId: number;
  shopId: number;
  terminalId: number;
  operatorId: number;
  shiftId: number | null;
}

type SaleState = Pick<
  CartData,
  | "cart"
  | "clientName"
  | "customerNote"
  | "paymentMethod"
  | "customPayments"
  | "selectedPriceListId"
  | "selectedTableId"
  | "selectedTableDiners"
  | "editingOrderId"
>;

function dispatchItems(cart: Cart): Record<string, DispatchOrderItem> {
  return Object.fromEntries(
    Object.entries(cart).map(([cartKey, line]) => [
      cartKey,
      {
        id: line.item.id,
        quantity: line.quantity,
        price: line.unitPrice,
        name: line.item.name,
        modifier_option_ids: line.selectedModifiers.map((modifier) => modifier.optionId),
        is_global: line.item.is_global ?? false,
        is_new_local: line.item.is_new_local ?? false,
        global_item_id: line.item.global_item_id ?? null,
        barcode: line.item.barcode ?? null,
        base_unit: line.item.base_unit ?? "UNIT",
        note: line.note || null,
      },
    ]),
  );
}

export function buildDispatchParams(
  sale: SaleState,
  totals: Totals,
  context: DispatchContext,
  attemptId: string,
): DispatchOrderParams {
  const clientName = sale.clientName.trim();
  const custom = sale.paymentMethod === "CUSTOM";
  return {
    ...(sale.editingOrderId !== null && { orderId: sale.editingOrderId }),
    ...context,
    ...(custom ? { payments: [...sale.customPayments] } : { paymentMethod: sale.paymentMethod }),
    totalAmount: totals.totalAmount,
    customerNote: sale.customerNote,
    items: dispatchItems(sale.cart),
    metadata: {
      posContext: {
        ...(clientName && { customerNameAdhoc: clientName }),
        checkoutAttemptId: attemptId,
      },
    },
    priceListId: sale.selectedPriceListId,
    discountTotal: totals.discountTotal,
    surchargeTotal: totals.surchargeTotal,
    ...(sale.selectedTableId !== null && {
      modules: {
        TABLE_MANAGEMENT: {
          tableId: sale.selectedTableId,
          dinersCount: sale.selectedTableDiners ?? 1,
        },
      },
    }),
  };
}
