// The number an order goes by: its own number at its shop, else its id.
export function orderNumber(order: { id: number; local_id: number | null }): number {
  return order.local_id ?? order.id;
}
