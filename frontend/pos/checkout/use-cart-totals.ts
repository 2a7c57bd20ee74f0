// The cart's lines and totals for the parts of the screen that show them. Each subscribes to
// the cart on its own, so a scanned line re-draws the list and the totals, not the screen.
import { useMemo } from "react";
import { useCartStore } from "../cart/cart-store";
import type { CartLine } from "../cart/types";
import { cartSubtotal, computeTotals, type Totals } from "./totals";

export function useCartLines(): CartLine[] {
  const cart = useCartStore((state) => state.cart);
  return useMemo(() => Object.values(cart), [cart]);
}

export function useCartTotals(): Totals {
  const cart = useCartStore((state) => state.cart);
  const adjustment = useCartStore((state) => state.adjustment);
  return useMemo(() => computeTotals(cartSubtotal(cart), adjustment), [cart, adjustment]);
}
