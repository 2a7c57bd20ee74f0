// A charge whose outcome is unknown is never dropped: whatever would replace the cart (a new
// order, a paused one resumed, an order opened to add to) asks here first and is refused, with
// the way to settle the charge.
import { toast } from "@/ui/toast";
import { useCartStore } from "../cart/cart-store";

const UNSETTLED_CHARGE_MESSAGE =
  "Hay un cobro sin confirmar: la venta pudo haberse registrado. Verificalo antes de cambiar de orden.";

export function hasUnsettledCharge(): boolean {
  return useCartStore.getState().checkoutAttempt !== null;
}

export function keepsUnsettledCharge(verify: () => void): boolean {
  if (!hasUnsettledCharge()) return false;
  toast.error(UNSETTLED_CHARGE_MESSAGE, {
    id: "unsettled-charge",
    duration: 10_000,
    action: { label: "Verificar", onClick: verify },
  });
  return true;
}
