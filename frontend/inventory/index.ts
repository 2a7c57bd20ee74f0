// The inventory subsystem's screens, each loaded on first visit: branch stock with its
// history, and the stock-count tasks; and the branch stock movement that the sales screen
// records without leaving it.
import { lazyScreen } from "@/ui/lazy-screen";

export const InventoryPage = lazyScreen(() => import("./inventory-page"), "InventoryPage");
export { StockMovementDialog, type StockMovementDialogProps } from "./stock-movement-dialog";
export const TasksPage = lazyScreen(() => import("./tasks-page"), "TasksPage");
