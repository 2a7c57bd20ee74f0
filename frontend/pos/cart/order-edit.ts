// Reopening an existing order in the cart: the new lines become additions to that order.
import type { BackendClient } from "@/data/client";
import { orderNumber } from "@/data/domain";
import { getOrderTableLink } from "@/data/restaurant/service";
import { useCartStore } from "./cart-store";
import type { EditedOrder } from "./types";

export function loadOrderTableLink(
  client: BackendClient,
  order: { id?: number | null },
): Promise<{ tableId: number | null; dinersCount: number | null }> {
  if (!order.id) return Promise.resolve({ tableId: null, dinersCount: null });
  return getOrderTableLink(client, order.id);
}

// Reads the table link first, so a failed read leaves the cart untouched; the caller reports
// the failure and navigates to the sales screen on success.
export async function enterOrderEditing(client: BackendClient, order: EditedOrder): Promise<void> {
  const link = await loadOrderTableLink(client, order);
  const posContext = order.metadata?.posContext;
  useCartStore.getState().setEditingOrder({
    orderId: order.id,
    localId: orderNumber(order),
    order,
    clientName: order.customer?.full_name || "Consumidor Final",
    customerNote: order.customer_note || "",
    tableId: link.tableId ?? posContext?.tableId ?? null,
    diners: link.dinersCount ?? posContext?.dinersCount ?? null,
  });
}
