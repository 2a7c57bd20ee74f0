// Orders: the order list and reprints of an order's tickets.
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
export { OrdersPage } from "./orders-page";
export { OrderDetailPanel, type OrderDetailPanelProps } from "./order-detail-panel";
