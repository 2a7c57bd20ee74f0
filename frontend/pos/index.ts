// What other subsystems use of the point of sale: the sales screen, and the cart store that the
// order screens and the floor plan reopen an order into.
export { PosPage } from "./pos-page";
export {
  ManualPaymentsDialog,
  type ManualPaymentsDialogProps,
} from "./manual-payments/manual-payments-dialog";
export { useCartStore } from "./cart/cart-store";
export { enterOrderEditing, loadOrderTableLink } from "./cart/order-edit";
export { calculateUnitPrice, buildCartKey } from "./cart/pricing";
export type { CartLine, CartItem, EditedOrder, SelectedModifier } from "./cart/types";
