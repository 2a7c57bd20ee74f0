// The inventory subsystem's screens: branch stock with its history, and the stock-count tasks.
export { InventoryPage } from "./inventory-page";
export { TasksPage } from "./tasks-page";
