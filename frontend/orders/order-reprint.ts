// Printing an order again: straight on this terminal's printer (`printOrderDirect`, the
// orders page's callback) or through the backend print queue, where a terminal with a
// printer claims it. Every direct print is recorded as a print job too, so the order's print
// state shows it.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { getErrorMessage, PrintJobStatus, PrintJobType } from "@/data/domain";
import { useCreatePrintJob } from "@/data/orders/hooks";
import { orderKeys } from "@/data/orders/keys";
import { isSaleLine, type NewOrderPrintJob, type OrderDetail } from "@/data/orders/types";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useWriteInDoubt } from "@/data/use-write-in-doubt";
import { UnconfirmedWriteError } from "@/data/write-once";
import {
  orderKitchenTicket,
  orderReceipt,
  orderTicketItems,
  printKitchenTicket,
  printReceipt,
  ticketPrinter,
  type TicketKind,
} from "@/printing";

// What to send to the kitchen: a reprint mark and the lines (all top-level lines when none).
export interface KitchenPrintChoice {
  is_reprint: boolean;
  item_ids?: number[];
}

export type PrintOrderDirect = (
  order: OrderDetail,
  jobType: PrintJobType,
  choice?: KitchenPrintChoice,
) => Promise<void>;

const QUEUED: Record<TicketKind, string> = {
  receipt: "Ticket enviado a la cola de impresión",
  kitchen: "Comanda enviada a la cola de impresión",
};

const NOT_CONFIGURED: Record<TicketKind, string> = {
  receipt: "Impresora de recibos no configurada en esta terminal.",
  kitchen: "Impresora de cocina no configurada en esta terminal.",
};

function kindOf(jobType: PrintJobType): TicketKind {
  return jobType === PrintJobType.COMANDA ? "kitchen" : "receipt";
}

export function topLevelLineIds(order: OrderDetail): number[] {
  return order.items.filter(isSaleLine).map((line) => line.id);
}

function jobMetadata(order: OrderDetail, choice: KitchenPrintChoice | undefined) {
  const itemIds = choice?.item_ids?.length ? choice.item_ids : topLevelLineIds(order);
  return { ...choice, item_ids: itemIds };
}

async function printOnPrinter(
  order: OrderDetail,
  jobType: PrintJobType,
  itemIds: number[],
  choice: KitchenPrintChoice | undefined,
  printer: string,
  size: string,
) {
  const items = orderTicketItems(order, itemIds);
  if (jobType === PrintJobType.COMANDA) {
    await printKitchenTicket(orderKitchenTicket(order, items, choice?.is_reprint), printer, size);
    return;
  }
  // A reprint carries no tendered cash: the receipt shows the payments without change.
  const receipt = orderReceipt(order, items);
  await printReceipt({ ...receipt, amount_tendered: undefined, change: undefined }, printer, size);
}

// The orders page's direct print: on this terminal's printer for the job type, or into the
// queue when the terminal sends that type there. Fails when the terminal has no printer for
// it or the printer fails, so that the panel queues the job instead.
export function usePrintOrderDirect(client: BackendClient): PrintOrderDirect {
  const { mutateAsync: recordJob } = useCreatePrintJob(client);
  return useCallback(
    async (order, jobType, choice) => {
      const terminal = useTerminalStore.getState().terminalData;
      if (!terminal) throw new Error("Terminal no vinculada.");
      const kind = kindOf(jobType);
      const { target, size } = ticketPrinter(terminal.settings, kind);
      const metadata = jobMetadata(order, choice);
      const row: Omit<NewOrderPrintJob, "status"> = {
        order_id: order.id,
        business_id: terminal.businessId,
        branch_id: terminal.branchId,
        shop_id: terminal.shopId ?? 0,
        job_type: jobType,
        job_metadata: metadata,
      };
      if (target.kind === "queue") {
        await recordJob({ ...row, status: PrintJobStatus.PENDING });
        toast.success(QUEUED[kind]);
        return;
      }
      if (target.kind === "none") throw new Error(NOT_CONFIGURED[kind]);
      try {
        await printOnPrinter(order, jobType, metadata.item_ids, choice, target.name, size);
      } catch (failure) {
        console.error("Error en impresión directa:", failure);
        const message = getErrorMessage(failure);
        toast.error(`Error de impresora: ${message}`);
        recordJob({
          ...row,
          status: PrintJobStatus.FAILED,
          error_log: message,
          retry_count: 1,
        }).catch((error: unknown) => console.error("Error guardando job FAILED en BD:", error));
        throw failure;
      }
      toast.success("Impresión directa exitosa");
      // Waited for: the panel refreshes the order once this resolves, and only the saved
      // record marks its dishes as sent, so the next "Imprimir Comanda" asks before sending
      // them again.
      await recordJob({
        ...row,
        status: PrintJobStatus.PRINTED,
        printed_at: new Date().toISOString(),
      }).catch((error: unknown) => console.error("Error guardando job PRINTED en BD:", error));
    },
    [recordJob],
  );
}

// The print whose job may be queued, to be sent again if the person says it was not.
interface PrintInDoubt {
  jobType: PrintJobType;
  choice: KitchenPrintChoice | undefined;
}

// The panel's print buttons: direct first when the page offers it, the queue when there is
// no direct print or it failed. One print at a time: the buttons stay disabled until the
// print and its record are done, so a second press cannot print or record twice. A job that
// may be queued is shown in doubt beside the buttons: pressing again looks for it before
// anything is sent, and the person may say it was queued, or not and send it again.
export function useOrderReprint(
  client: BackendClient,
  order: OrderDetail | undefined,
  onPrintDirect?: PrintOrderDirect,
) {
  const queryClient = useQueryClient();
  const { mutateAsync: recordJob } = useCreatePrintJob(client);
  const { submit, holdDoubt, clearDoubt, decide, doubt, busy } = useWriteInDoubt<PrintInDoubt>();

  const refreshDetail = useCallback(
    () =>
      order
        ? queryClient.invalidateQueries({ queryKey: orderKeys.detail(order.id) })
        : Promise.resolve(),
    [order, queryClient],
  );

  const print = useCallback(
    (jobType: PrintJobType, choice?: KitchenPrintChoice) =>
      submit(async () => {
        const businessId = order?.business?.id;
        if (!order || !businessId) return;
        clearDoubt();
        const kind = kindOf(jobType);
        // A job this terminal queued may be in the queue: queuing it again may print it twice.
        const tellNotQueued = (failure: unknown) => {
          if (holdDoubt(failure, { jobType, choice })) return;
          const title = `Error al enviar ${kind === "kitchen" ? "comanda" : "ticket"}`;
          if (failure instanceof UnconfirmedWriteError)
            toast.error(title, { description: failure.message });
          else toast.error(title);
        };
        if (onPrintDirect) {
          try {
            await onPrintDirect(order, jobType, choice);
            await refreshDetail();
            return;
          } catch (failure) {
            if (failure instanceof UnconfirmedWriteError) {
              tellNotQueued(failure);
              return;
            }
            console.error("Direct print failed, falling back to database queue:", failure);
          }
        }
        // A job goes under the order's shop's branch; without one, under this terminal's, which
        // queues it.
        const branchId =
          order.shop?.branch_id ?? useTerminalStore.getState().terminalData?.branchId ?? 0;
        try {
          await recordJob({
            order_id: order.id,
            business_id: businessId,
            branch_id: branchId,
            shop_id: order.shop?.id ?? 0,
            job_type: jobType,
            status: PrintJobStatus.PENDING,
            job_metadata: jobMetadata(order, choice),
          });
          await refreshDetail();
          toast.success(QUEUED[kind]);
        } catch (failure) {
          tellNotQueued(failure);
        }
      }),
    [order, onPrintDirect, refreshDetail, recordJob, submit, holdDoubt, clearDoubt],
  );

  const saidQueued = useCallback(() => {
    decide("recorded");
    void refreshDetail();
  }, [decide, refreshDetail]);

  const sendAgain = useCallback(() => {
    const again = doubt?.context;
    decide("not-recorded");
    if (again) void print(again.jobType, again.choice);
  }, [decide, doubt, print]);

  return { print, isPrinting: busy, inDoubt: doubt, saidQueued, sendAgain };
}
