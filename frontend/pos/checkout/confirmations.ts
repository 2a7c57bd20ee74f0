// The lines the operator must look at before charging: products the catalog does not hold
// yet, and products without a price in the chosen price list.
import type { Cart, CartLine } from "../cart/types";

export function ghostLines(lines: CartLine[]): CartLine[] {
  return lines.filter((line) => line.item.is_global || line.item.is_new_local);
}

export function linesWithoutListPrice(lines: CartLine[], priceListId: number | null): CartLine[] {
  if (priceListId === null) return [];
  return lines.filter(
    (line) =>
      !line.item.allow_open_price &&
      !(line.item.item_price_list ?? []).some((entry) => entry.price_list_id === priceListId),
  );
}

// A typed price, in cents, for a line whose product is registered on charging.
export function withGhostPrice(cart: Cart, cartKey: string, cents: number): Cart {
  const line = cart[cartKey];
  if (!line) return cart;
  return {
    ...cart,
    [cartKey]: { ...line, unitPrice: cents, item: { ...line.item, price: cents } },
  };
}
