// Orders: the order list (loaded on first visit) and reprints of an order's tickets.
import { lazyComponent } from "@/ui/lazy-component";

export const OrdersPage = lazyComponent(() => import("./orders-page"), "OrdersPage");
export {
  comandaState,
  KitchenPrintMode,
  KitchenTicketPrintDialog,
  type PrintState,
} from "./kitchen-ticket-print-dialog";
export { OrderReprintButtons } from "./order-reprint-buttons";
export {
  topLevelLineIds,
  useOrderReprint,
  usePrintOrderDirect,
  type KitchenPrintChoice,
  type PrintOrderDirect,
} from "./order-reprint";
export { OrderDetailPanel, type OrderDetailPanelProps } from "./order-detail-panel";
