// What other subsystems use of the point of sale: the sales screen, and the cart store that the
// order screens and the floor plan reopen an order into.
import { lazyComponent } from "@/ui/lazy-component";

// Its own chunk, so the start-up gate and the PIN pad paint before the sales screen arrives.
export const PosPage = lazyComponent(() => import("./pos-page"), "PosPage");
export {
  ManualPaymentsDialog,
  type ManualPaymentsDialogProps,
} from "./manual-payments/manual-payments-dialog";
export { useCartStore } from "./cart/cart-store";
export { keepSaleWithItsPairing } from "./cart/sale-follows-pairing";
export { salesScreenGuard } from "./sales-screen-guard";
export { enterOrderEditing, loadOrderTableLink } from "./cart/order-edit";
export { useEditOrderInPos } from "./cart/edit-order-in-pos";
export { calculateUnitPrice, buildCartKey } from "./cart/pricing";
export type { CartLine, CartItem, EditedOrder, SelectedModifier } from "./cart/types";
