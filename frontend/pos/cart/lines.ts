// The line operations of the cart, each a function of the latest map, so quick repeated taps
// applied one after another never lose a change.
import { buildCartKey, calculateUnitPrice } from "./pricing";
import type { Cart, CartItem, CartLine, SelectedModifier } from "./types";

function withLine(cart: Cart, line: CartLine): Cart {
  return { ...cart, [line.cartKey]: line };
}

function without(cart: Cart, cartKey: string): Cart {
  const { [cartKey]: _removed, ...rest } = cart;
  return rest;
}

// Adds `quantity` to the line of this item and options, or sets it when `replace` is given
// (a weighed line being edited). The unit price is worked out again; the note stays.
export function addQuantity(
  cart: Cart,
  item: CartItem,
  quantity: number,
  modifiers: SelectedModifier[],
  priceListId: number | null,
  replace = false,
): Cart {
  const cartKey = buildCartKey(item, modifiers);
  const previous = cart[cartKey];
  return withLine(cart, {
    cartKey,
    item,
    quantity: replace ? quantity : (previous?.quantity ?? 0) + quantity,
    selectedModifiers: modifiers,
    unitPrice: calculateUnitPrice(item, modifiers, priceListId),
    note: previous?.note,
  });
}

// An open-price line: a new key every time (two additions are two lines), or the edited
// line's own key.
export function setOpenPriceLine(
  cart: Cart,
  item: CartItem,
  priceCents: number,
  cartKey: string,
): Cart {
  return withLine(cart, {
    cartKey,
    item,
    quantity: 1,
    selectedModifiers: [],
    unitPrice: priceCents,
    note: cart[cartKey]?.note,
  });
}

export function incrementLine(cart: Cart, cartKey: string): Cart {
  const line = cart[cartKey];
  return line ? withLine(cart, { ...line, quantity: line.quantity + 1 }) : cart;
}

export function decrementLine(cart: Cart, cartKey: string): Cart {
  const line = cart[cartKey];
  if (!line) return cart;
  if (line.quantity <= 1) return without(cart, cartKey);
  return withLine(cart, { ...line, quantity: line.quantity - 1 });
}

export function removeLine(cart: Cart, cartKey: string): Cart {
  return cartKey in cart ? without(cart, cartKey) : cart;
}

// An empty note is kept as none, so the dispatched line carries no note.
export function setLineNote(cart: Cart, cartKey: string, note: string): Cart {
  const line = cart[cartKey];
  if (!line) return cart;
  return withLine(cart, { ...line, note: note === "" ? undefined : note });
}

// Open-price lines keep the price the operator typed; every other line takes the new list's.
export function repriceLines(cart: Cart, priceListId: number | null): Cart {
  return Object.fromEntries(
    Object.entries(cart).map(([cartKey, line]) => [
      cartKey,
      line.item.allow_open_price
        ? line
        : {
            ...line,
            unitPrice: calculateUnitPrice(line.item, line.selectedModifiers, priceListId),
          },
    ]),
  );
}
