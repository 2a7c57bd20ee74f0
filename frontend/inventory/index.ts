// The inventory subsystem's screens, each loaded on first visit: branch stock with its
// history, and the stock-count tasks.
import { lazyScreen } from "@/ui/lazy-screen";

export const InventoryPage = lazyScreen(() => import("./inventory-page"), "InventoryPage");
export const TasksPage = lazyScreen(() => import("./tasks-page"), "TasksPage");
