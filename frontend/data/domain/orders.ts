// The number an order is shown and printed by: its own at its shop, a number or a text as the
// backend keeps it.
export type OrderNumber = number | string;

// The number an order goes by: its own, else its id.
export function orderNumber(order: { id: number; local_id: OrderNumber | null }): OrderNumber {
  return order.local_id ?? order.id;
}
