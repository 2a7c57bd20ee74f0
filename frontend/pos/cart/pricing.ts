// The line key and unit price rules of the cart, pure so they can be checked as tables.
import type { CartItem, SelectedModifier } from "./types";

// Lines of items the shop's catalog does not hold yet (a global-catalog pick, a quick add)
// carry ids of another table, or made-up ones, which may equal a catalog item's id. Such
// items get a key space of their own so they never merge into a catalog item's line.
function keyId(item: Pick<CartItem, "id" | "is_global" | "is_new_local">): string {
  if (item.is_new_local) return `new${String(item.id)}`;
  if (item.is_global) return `global${String(item.id)}`;
  return String(item.id);
}

// "item-42" without options; "item-42:7,9" with options 9 and 7, in option-id order, so the
// order of choosing does not matter; a slot number follows "@" for multi-slot choices.
export function buildCartKey(
  item: Pick<CartItem, "id" | "is_global" | "is_new_local">,
  modifiers: readonly SelectedModifier[],
): string {
  const base = `item-${keyId(item)}`;
  if (modifiers.length === 0) return base;
  const options = [...modifiers]
    .sort((a, b) => a.optionId - b.optionId)
    .map((modifier) =>
      modifier.slotIndex === null
        ? String(modifier.optionId)
        : `${String(modifier.optionId)}@${String(modifier.slotIndex)}`,
    );
  return `${base}:${options.join(",")}`;
}

// The list price when the selected list has one for the item, else the base price; every
// chosen option's delta on top.
export function calculateUnitPrice(
  item: Pick<CartItem, "price" | "item_price_list">,
  modifiers: readonly SelectedModifier[],
  priceListId: number | null,
): number {
  const listed =
    priceListId === null
      ? undefined
      : item.item_price_list?.find((entry) => entry.price_list_id === priceListId);
  const base = listed ? listed.price_cents : item.price;
  return modifiers.reduce((sum, modifier) => sum + modifier.priceDelta, base);
}

export function isWeighed(item: Pick<CartItem, "base_unit">): boolean {
  return Boolean(item.base_unit) && item.base_unit !== "UNIT";
}

// A line of an item bought from another catalog or typed at the counter: the checkout asks
// to confirm it and the backend creates the item.
export function isGhostItem(item: Pick<CartItem, "is_global" | "is_new_local">): boolean {
  return Boolean(item.is_new_local || item.is_global);
}

// A price list is selected but the item has no price in it, so the line uses its base price.
export function lacksListPrice(item: CartItem, priceListId: number | null): boolean {
  if (priceListId === null || item.allow_open_price) return false;
  return !item.item_price_list?.some((entry) => entry.price_list_id === priceListId);
}
