// What `./after-paint` fetches, all in one file: the parts are all rendered as soon as the
// screen is, and one file costs less than one each.
export { ProductSearchDialog } from "./browse/product-search-dialog";
export { PreviousItemsDialog } from "./cart-ui/previous-items-dialog";
export { PriceListSelector, TableSelector } from "./cart-ui/cart-selectors";
export { AdjustmentDialog } from "./checkout/adjustment-dialog";
export { GhostItemsDialog, MissingPriceListDialog } from "./checkout/confirmation-dialogs";
export { ModifierConfigurator } from "./dialogs/modifier-configurator";
export { OpenPriceDialog } from "./dialogs/open-price-dialog";
export { QuickAddDialog } from "./dialogs/quick-add-dialog";
export { WeightKeypad } from "./dialogs/weight-keypad";
export { ManualPaymentsDialog } from "./manual-payments/manual-payments-dialog";
