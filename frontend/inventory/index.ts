// The inventory subsystem's screens: branch stock with its history, and the stock-count tasks;
// and the branch stock movement that the sales screen records without leaving it.
export { InventoryPage } from "./inventory-page";
export { StockMovementDialog, type StockMovementDialogProps } from "./stock-movement-dialog";
export { TasksPage } from "./tasks-page";
