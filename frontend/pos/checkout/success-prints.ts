// The tickets of the sale just charged, printed on this terminal's printers or sent to the
// print queue, each press recorded as a print job. A sale whose order was read back prints from
// that record; one answered prints the sale its answer recorded.
import { useCallback, useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { calculateLineTotal, getErrorMessage, PrintJobStatus, PrintJobType } from "@/data/domain";
import { useCreatePrintJob } from "@/data/orders/hooks";
import type { NewOrderPrintJob, OrderDetail } from "@/data/orders/types";
import type { TerminalData } from "@/data/stores/terminal-store";
import {
  type KitchenTicketData,
  modifierText,
  orderKitchenTicket,
  orderReceipt,
  orderTicketItems,
  printKitchenTicket,
  printReceipt,
  type ReceiptData,
  type ReceiptItem,
  ticketPrinter,
  type TicketKind,
} from "@/printing";
import { type CompletedOrder, FINAL_CUSTOMER, type PrintableOrder } from "./completed-order";
import { withReason } from "./sale-differences";

function saleItems(order: CompletedOrder): ReceiptItem[] {
  return order.items.map((line) => ({
    id: line.item.id,
    quantity: line.quantity,
    name: line.item.name,
    total_amount: calculateLineTotal(line.unitPrice, line.quantity, line.item.base_unit),
    modifiers: line.selectedModifiers.map((modifier) =>
      modifierText(modifier.groupName, modifier.optionName),
    ),
    components: line.item.combo_components ?? [],
    note: line.note,
  }));
}

// The client a record names: its customer, else the name the sale gave.
function recordedClient(record: OrderDetail): string {
  return (
    record.customer?.full_name || record.metadata?.posContext?.customerNameAdhoc || FINAL_CUSTOMER
  );
}

export function saleReceipt(
  order: PrintableOrder,
  businessName: string | undefined,
  operatorName: string | undefined,
): ReceiptData {
  const business = { name: businessName ?? "Quelvora" };
  if (order.record) {
    return {
      ...orderReceipt(order.record, orderTicketItems(order.record)),
      customer: { full_name: recordedClient(order.record) },
      business,
      // The cash handed over is the sale's: only when the order recorded that payment.
      amount_tendered: order.amountTendered,
      change: order.change,
      operator: operatorName,
    };
  }
  return {
    id: order.localId ?? order.id,
    customer: { full_name: order.clientName },
    business,
    items: saleItems(order),
    total_amount: order.total,
    subtotal_amount: order.subtotal,
    discount_total: order.discount,
    surcharge_total: order.surcharge,
    customer_note: order.customerNote,
    payments: order.payments,
    change: order.change,
    amount_tendered: order.amountTendered,
    operator: operatorName,
  };
}

export function saleKitchenTicket(order: PrintableOrder, createdAt: Date): KitchenTicketData {
  if (order.record) {
    return {
      ...orderKitchenTicket(order.record, orderTicketItems(order.record), undefined),
      customerName: recordedClient(order.record),
    };
  }
  return {
    id: order.localId ?? order.id,
    orderType: "LOCAL",
    customerName: order.clientName,
    generalNote: order.customerNote,
    createdAt: createdAt.toISOString(),
    items: saleItems(order),
  };
}

interface TicketTexts {
  jobType: PrintJobType;
  queued: string;
  queueLog: string;
  queueError: string;
  printed: string;
  printLog: string;
  // The ticket came out but its record did not save: printing again would print twice.
  printedUnrecorded: string;
}

const TEXTS: Record<TicketKind, TicketTexts> = {
  receipt: {
    jobType: PrintJobType.CUSTOMER_RECEIPT,
    queued: "Ticket enviado a la cola de impresión",
    queueLog: "Fallo al crear el print job en cola:",
    queueError: "Error al encolar ticket: ",
    printed: "Ticket impreso correctamente",
    printLog: "Fallo al imprimir ticket localmente:",
    printedUnrecorded: "El ticket se imprimió, pero no se pudo registrar la impresión",
  },
  kitchen: {
    jobType: PrintJobType.COMANDA,
    queued: "Comanda enviada a la cola de impresión",
    queueLog: "Fallo al crear el print job de comanda en cola:",
    queueError: "Error al encolar comanda: ",
    printed: "Comanda impresa correctamente",
    printLog: "Fallo al imprimir comanda localmente:",
    printedUnrecorded: "La comanda se imprimió, pero no se pudo registrar la impresión",
  },
};

export interface SalePrintContext {
  terminal: TerminalData;
  businessName: string | undefined;
  operatorName: string | undefined;
}

export function useSalePrints(client: BackendClient, order: PrintableOrder) {
  const { mutateAsync: recordJob } = useCreatePrintJob(client);
  const [recording, setRecording] = useState(0);

  const record = useCallback(
    async (row: NewOrderPrintJob) => {
      setRecording((count) => count + 1);
      try {
        await recordJob(row);
      } finally {
        setRecording((count) => count - 1);
      }
    },
    [recordJob],
  );

  const print = useCallback(
    async (kind: TicketKind, { terminal, businessName, operatorName }: SalePrintContext) => {
      if (!terminal.businessId) return;
      const texts = TEXTS[kind];
      const { target, size } = ticketPrinter(terminal.settings, kind);
      const row = {
        order_id: order.id,
        business_id: terminal.businessId,
        branch_id: terminal.branchId,
        shop_id: terminal.shopId,
        job_type: texts.jobType,
        job_metadata: {
          item_ids: order.dbItems.filter((item) => !item.parent_item_id).map((item) => item.id),
        },
      };
      if (target.kind === "queue") {
        try {
          await record({ ...row, status: PrintJobStatus.PENDING });
          toast.success(texts.queued);
        } catch (error) {
          console.error(texts.queueLog, error);
          toast.error(`${texts.queueError}${getErrorMessage(error)}`);
        }
        return;
      }
      const printerName = target.kind === "printer" ? target.name : null;
      try {
        if (kind === "receipt") {
          await printReceipt(saleReceipt(order, businessName, operatorName), printerName, size);
        } else {
          await printKitchenTicket(saleKitchenTicket(order, new Date()), printerName, size);
        }
      } catch (failure) {
        console.error(texts.printLog, failure);
        toast.error(`Error de impresora: ${getErrorMessage(failure)}`);
        try {
          await record({
            ...row,
            status: PrintJobStatus.FAILED,
            error_log: getErrorMessage(failure),
            retry_count: 1,
          });
        } catch {
          console.error("Tampoco se pudo registrar el error en BD");
        }
        return;
      }
      try {
        await record({
          ...row,
          status: PrintJobStatus.PRINTED,
          printed_at: new Date().toISOString(),
        });
        toast.success(texts.printed);
      } catch (error) {
        console.error(texts.printLog, error);
        toast.error(withReason(texts.printedUnrecorded, getErrorMessage(error)));
      }
    },
    [order, record],
  );

  return { print, isRecording: recording > 0 };
}
