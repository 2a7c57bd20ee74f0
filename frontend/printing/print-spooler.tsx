// The print-queue spooler: every terminal with a physical printer for a kind of ticket serves
// the business's queued jobs of that kind. It hears of new jobs over Realtime and polls every
// 15 s in case a notice was lost, claims each job with one conditional update (so exactly one
// terminal prints it), rebuilds the ticket from the order and prints one job at a time.
import type { RealtimeChannel } from "@supabase/realtime-js";
import { useEffect, useState } from "react";
import { toast } from "@/ui/toast";
import { supabase, type ListeningClient } from "@/data/client";
import { getErrorMessage, PrintJobStatus, PrintJobType } from "@/data/domain";
import { claimPrintJob, getOrderById, listPrintJobs, updatePrintJob } from "@/data/orders/service";
import { orderPrintJobSchema, type OrderPrintJob } from "@/data/orders/types";
import { rowsOf } from "@/data/rows";
import {
  useTerminalStore,
  type TerminalData,
  type TerminalSettings,
} from "@/data/stores/terminal-store";
import { printKitchenTicket } from "./kitchen-ticket";
import { orderKitchenTicket, orderReceipt, orderTicketItems } from "./order-tickets";
import { physicalPrinter, ticketPrinter, type TicketKind } from "./printer-target";
import { printReceipt } from "./receipt";

export const POLL_INTERVAL_MS = 15_000;
export const GAP_BETWEEN_JOBS_MS = 1_000;
const CHANNEL = "realtime-orderprintjobs-channel";

// Subscribes to the business's newly inserted jobs; the returned function unsubscribes.
export type JobListener = (
  client: ListeningClient,
  businessId: number,
  onInsert: (row: OrderPrintJob) => void,
) => () => void;

// The Realtime client loads at the first listening; a stop that comes before it subscribes
// nothing.
export const listenToJobInserts: JobListener = (client, businessId, onInsert) => {
  let stopped = false;
  let channel: RealtimeChannel | null = null;
  const realtime = client.loadRealtime();
  realtime
    .then((loaded) => {
      if (stopped) return;
      channel = loaded
        .channel(CHANNEL, { config: {} })
        .on<Record<string, unknown>>(
          "postgres_changes",
          {
            event: "INSERT",
            schema: "public",
            table: "OrderPrintJob",
            filter: `business_id=eq.${businessId}`,
          },
          // Read like the poll's rows: a row that can't be read is left out, and told once.
          (change) => rowsOf(orderPrintJobSchema, [change.new]).forEach(onInsert),
        )
        .subscribe((status) => {
          if (status === "SUBSCRIBED")
            console.log("🖧 Suscrito a Supabase Realtime PrintJobs con éxito.");
        });
    })
    // Without Realtime the 15 s poll still finds every job.
    .catch((error: unknown) => console.error("Realtime no disponible:", error));
  return () => {
    stopped = true;
    const subscribed = channel;
    if (subscribed) void realtime.then((loaded) => loaded.removeChannel(subscribed));
  };
};

function kindOf(job: Pick<OrderPrintJob, "job_type">): TicketKind {
  return job.job_type === PrintJobType.COMANDA ? "kitchen" : "receipt";
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

// The spooler's state (waiting jobs, the pump's running flag, the active flag) outlives a
// restart of its listening, which follows the terminal's settings.
export class PrintQueueSpooler {
  readonly #client: ListeningClient;
  readonly #listen: JobListener;
  #queue: OrderPrintJob[] = [];
  #running = false;
  #active = false;

  constructor(client: ListeningClient, listen: JobListener = listenToJobInserts) {
    this.#client = client;
    this.#listen = listen;
  }

  // Starts serving the queue for this terminal; the returned function stops it (waiting jobs
  // stay queued).
  start(terminal: TerminalData | null, deviceToken: string | null): () => void {
    this.#active = true;
    const stop = () => {
      this.#active = false;
    };
    if (!terminal?.businessId) return stop;
    if (!this.#hasAnyPrinter(terminal.settings)) {
      console.log(
        "🖨️ Print Spooler no iniciado: Esta terminal no tiene impresoras físicas configuradas.",
      );
      return stop;
    }
    // Set before the listening below subscribes: both wait for the same client.
    if (deviceToken)
      void this.#client.loadRealtime().then((realtime) => realtime.setAuth(deviceToken));
    console.log("🖨️ Print Spooler Iniciado (Escuchando trabajos externos...)");
    const { businessId } = terminal;
    const poll = () => void this.#poll(businessId);
    poll();
    const timer = setInterval(poll, POLL_INTERVAL_MS);
    const unsubscribe = this.#listen(this.#client, businessId, (row) => {
      if (row.status === PrintJobStatus.PENDING) this.offer(row);
    });
    return () => {
      stop();
      clearInterval(timer);
      unsubscribe();
    };
  }

  offer(job: OrderPrintJob): void {
    if (!physicalPrinter(this.#settings(), kindOf(job))) return;
    if (this.#queue.some((waiting) => waiting.id === job.id)) return;
    this.#queue.push(job);
    void this.#pump();
  }

  #settings(): TerminalSettings | undefined {
    return useTerminalStore.getState().terminalData?.settings;
  }

  #hasAnyPrinter(settings: TerminalSettings | undefined): boolean {
    return (
      physicalPrinter(settings, "receipt") !== null || physicalPrinter(settings, "kitchen") !== null
    );
  }

  async #poll(businessId: number): Promise<void> {
    try {
      const jobs = await listPrintJobs(this.#client, {
        businessId,
        status: PrintJobStatus.PENDING,
      });
      for (const job of jobs) this.offer(job);
    } catch (failure) {
      console.error("Error fetching pending print jobs:", failure);
    }
  }

  async #pump(): Promise<void> {
    if (this.#running || this.#queue.length === 0) return;
    this.#running = true;
    try {
      while (this.#queue.length > 0 && this.#active) {
        const job = this.#queue.shift() as OrderPrintJob;
        try {
          await this.#process(job);
        } catch (failure) {
          console.error("Error al procesar el trabajo de impresión:", failure);
        }
        await wait(GAP_BETWEEN_JOBS_MS);
      }
    } finally {
      this.#running = false;
    }
  }

  async #process(job: OrderPrintJob): Promise<void> {
    const settings = this.#settings();
    const kind = kindOf(job);
    // The printer may have been taken away (set to none or to the queue) since the job was
    // offered. Checked before the claim: a claimed job is this terminal's alone, so claiming
    // one it cannot print would take it from the terminals that can.
    const printerName = physicalPrinter(settings, kind);
    if (!printerName) return;
    const claimed = await claimPrintJob(this.#client, job.id);
    // Another terminal has it.
    if (!claimed) return;

    let printed = false;
    try {
      const order = await getOrderById(this.#client, job.order_id).catch((failure: unknown) => {
        throw new Error("No se pudo obtener la orden de Supabase", { cause: failure });
      });
      // A receipt always carries the whole order; a kitchen job may name its lines.
      const items = orderTicketItems(order, kind === "kitchen" ? job.job_metadata.item_ids : []);
      const { size } = ticketPrinter(settings, kind);
      if (kind === "receipt") {
        await printReceipt(orderReceipt(order, items), printerName, size);
      } else {
        await printKitchenTicket(
          orderKitchenTicket(order, items, job.job_metadata.is_reprint),
          printerName,
          size,
        );
      }
      printed = true;
      await updatePrintJob(this.#client, job.id, {
        status: PrintJobStatus.PRINTED,
        printed_at: new Date().toISOString(),
      });
      toast.success(`Ticket remoto #${job.order_id} impreso.`);
    } catch (failure) {
      if (printed) {
        // The ticket is out and the claim already left the row PRINTED: recording it as a
        // failure would be false, and nothing may print it a second time.
        console.error(`Trabajo #${job.order_id} impreso, pero no se pudo registrar:`, failure);
        toast.success(`Ticket remoto #${job.order_id} impreso.`);
        return;
      }
      await this.#recordFailure(job, claimed, failure);
    }
  }

  async #recordFailure(job: OrderPrintJob, claimed: OrderPrintJob, failure: unknown) {
    console.error("Spooler Print Failed:", failure);
    await updatePrintJob(this.#client, job.id, {
      status: PrintJobStatus.FAILED,
      error_log: getErrorMessage(failure),
      retry_count: claimed.retry_count + 1,
    });
    toast.error(`Impresora falló (Orden de red #${job.order_id}). Revisa el papel/hardware.`);
  }
}

export interface PrintSpoolerProps {
  client?: ListeningClient;
  listen?: JobListener;
}

// Mounted once beside every screen; renders nothing.
export function PrintSpooler({
  client = supabase,
  listen = listenToJobInserts,
}: PrintSpoolerProps) {
  const terminalData = useTerminalStore((state) => state.terminalData);
  const [spooler] = useState(() => new PrintQueueSpooler(client, listen));
  useEffect(
    () => spooler.start(terminalData, useTerminalStore.getState().deviceToken),
    [spooler, terminalData],
  );
  return null;
}
