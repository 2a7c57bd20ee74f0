// Orders: reprints of an order's tickets (the order list and detail panel build on them).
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
