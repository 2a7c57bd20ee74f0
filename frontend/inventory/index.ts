// The inventory subsystem's screens, each loaded on first visit: branch stock with its
// history, and the stock-count tasks; and the branch stock movement that the sales screen
// records without leaving it.
import { lazyComponent } from "@/ui/lazy-component";
import type { StockMovementDialogProps } from "./stock-movement-dialog";

export type { StockMovementDialogProps };
export const InventoryPage = lazyComponent(() => import("./inventory-page"), "InventoryPage");
export const TasksPage = lazyComponent(() => import("./tasks-page"), "TasksPage");
// Opened from the sales screen's menu now and then: its pickers (and their combobox library)
// stay out of that screen's load.
export const StockMovementDialog = lazyComponent<"StockMovementDialog", StockMovementDialogProps>(
  () => import("./stock-movement-dialog"),
  "StockMovementDialog",
  null,
);
