// Printing: ticket layouts, the printer service's bridge calls, the print-queue spooler and
// the printer settings page (loaded on first visit).
import { lazyComponent } from "@/ui/lazy-component";

export const PrinterSettingsPage = lazyComponent(
  () => import("./printer-settings-page"),
  "PrinterSettingsPage",
);
export {
  buildKitchenTicketJob,
  MISSING_KITCHEN_PRINTER,
  printKitchenTicket,
  type KitchenOrderType,
  type KitchenTicketData,
} from "./kitchen-ticket";
export { orderKitchenTicket, orderReceipt, orderTicketItems } from "./order-tickets";
export { PRINTER_COMMUNICATION_FAILURE, type PrintOutcome } from "./print-failure";
export { PrintSpooler } from "./print-spooler";
export { listThermalPrinters, sendPrintJob } from "./printer-bridge";
export {
  physicalPrinter,
  printerTarget,
  ticketPrinter,
  type PrinterTarget,
  type TicketKind,
  type TicketPrinter,
} from "./printer-target";
export {
  buildReceiptJob,
  MISSING_RECEIPT_PRINTER,
  modifierText,
  printReceipt,
  type ReceiptData,
  type ReceiptItem,
  type ReceiptPayment,
  type TicketComponent,
} from "./receipt";
export type { PrinterInfo } from "@/bridge";
export type { PrintJobRequest } from "./sections";
