// The sale's totals from its subtotal and the order-level discount or surcharge.
import { calculateLineTotal, roundToCents } from "@/data/domain";
import type { Cart, PriceAdjustment } from "../cart/types";

export interface Totals {
  subtotalAmount: number;
  discountTotal: number;
  surchargeTotal: number;
  totalAmount: number;
}

// A fixed discount larger than the subtotal is capped at it: the sale is then free, and no
// receipt or order ever carries a discount above what was sold.
export function computeTotals(subtotal: number, adjustment: PriceAdjustment | null): Totals {
  if (!adjustment) {
    return { subtotalAmount: subtotal, discountTotal: 0, surchargeTotal: 0, totalAmount: subtotal };
  }
  const amount =
    adjustment.method === "percentage"
      ? roundToCents((subtotal * adjustment.value) / 100)
      : adjustment.value;
  const discountTotal = adjustment.type === "discount" ? Math.min(amount, subtotal) : 0;
  const surchargeTotal = adjustment.type === "surcharge" ? amount : 0;
  return {
    subtotalAmount: subtotal,
    discountTotal,
    surchargeTotal,
    totalAmount: Math.max(0, subtotal - discountTotal + surchargeTotal),
  };
}

export function cartSubtotal(cart: Cart): number {
  return Object.values(cart).reduce(
    (sum, line) => sum + calculateLineTotal(line.unitPrice, line.quantity, line.item.base_unit),
    0,
  );
}
