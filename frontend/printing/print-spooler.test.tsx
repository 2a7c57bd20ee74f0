import type { RealtimeClient } from "@supabase/realtime-js";
import { render } from "@testing-library/react";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installBridgeFake, type BridgeFake } from "@/bridge/fake";
import type { OrderPrintJob } from "@/data/orders/types";
import { records } from "@/test/backend-records";
import { useTerminalStore, type TerminalSettings } from "@/data/stores/terminal-store";
import {
  createFetchFake,
  createTestClient,
  TEST_BACKEND_URL,
  type RecordedRequest,
} from "@/test/fetch-fake";
import {
  listenToJobInserts,
  PrintQueueSpooler,
  PrintSpooler,
  type JobListener,
} from "./print-spooler";

const REST = `${TEST_BACKEND_URL}/rest/v1`;
const PRINT = "plugin:thermal-printer|print_thermal_printer";
const REFUSED = "The printer name is invalid.";

const order = records.orderDetail({
  id: 31,
  local_id: 205,
  created_at: "2026-03-14T18:05:09Z",
  source: "POS_TERMINAL",
  status: { name: "PENDING" },
  total_amount: 1500000,
  paid_amount: 1500000,
  subtotal_amount: 1500000,
  discount_total: 0,
  surcharge_total: 0,
  customer_note: null,
  customer: null,
  owner: null,
  business: { id: 42, name: "Kiosco Sol" },
  shop: { id: 9, branch_id: 7 },
  operator: { name: "Ana" },
  payments: [],
  deliveries: [],
  bookings: [],
  metadata: null,
  print_jobs: [],
  items: [5, 6, 7].map((id) => ({
    id,
    parent_item_id: null,
    quantity: 1,
    name_at_order: `Plato ${id}`,
    price_at_order: 500000,
    total_price: 500000,
    note: null,
    item: null,
    modifiers: [],
    metadata: null,
  })),
});

function job(id: number, changes: Partial<OrderPrintJob> = {}): OrderPrintJob {
  return {
    id,
    order_id: 31,
    business_id: 42,
    branch_id: 7,
    shop_id: 9,
    job_type: "CUSTOMER_RECEIPT",
    status: "PENDING",
    created_at: "2026-03-14T18:00:00Z",
    printed_at: null,
    error_log: null,
    retry_count: 0,
    job_metadata: { item_ids: [], is_reprint: false },
    ...changes,
  };
}

function idOf(request: RecordedRequest): number {
  return Number(new URL(request.url).searchParams.get("id")?.replace("eq.", ""));
}

const isClaim = (request: RecordedRequest) =>
  request.method === "PATCH" && new URL(request.url).searchParams.get("status") === "eq.PENDING";

// The backend's OrderPrintJob table as far as the spooler uses it: the pending list, the
// conditional claim, status updates, and the order the tickets are rebuilt from.
function serveQueue(rows: OrderPrintJob[], options: { failPrintedUpdate?: boolean } = {}) {
  const fake = createFetchFake();
  const table = new Map(rows.map((row) => [row.id, { ...row }]));
  fake.route(
    "GET",
    (url) => url.startsWith(`${REST}/OrderPrintJob?`),
    () => ({
      body: [...table.values()].filter((row) => row.status === "PENDING"),
    }),
  );
  fake.route(
    "PATCH",
    (url) => url.startsWith(`${REST}/OrderPrintJob?`),
    (request) => {
      const row = table.get(idOf(request));
      if (isClaim(request)) {
        if (row?.status !== "PENDING") {
          return { status: 406, body: { code: "PGRST116", message: "0 rows" } };
        }
      } else if (
        options.failPrintedUpdate &&
        (request.body as OrderPrintJob).status === "PRINTED"
      ) {
        return { status: 500, body: { code: "XX000", message: "boom" } };
      }
      if (!row) return { status: 406, body: { code: "PGRST116", message: "0 rows" } };
      Object.assign(row, request.body);
      return { body: row };
    },
  );
  fake.route("POST", `${REST}/rpc/get_order_by_id`, { body: order });
  return { fake, table, client: createTestClient(fake) };
}

interface Listening {
  listen: JobListener;
  inserts: ((row: OrderPrintJob) => void)[];
  unsubscribed: number;
}

function fakeRealtime(): Listening {
  const listening: Listening = {
    inserts: [],
    unsubscribed: 0,
    listen: (_client, _businessId, onInsert) => {
      listening.inserts.push(onInsert);
      return () => {
        listening.unsubscribed += 1;
      };
    },
  };
  return listening;
}

let bridge: BridgeFake;

async function pairWith(settings: TerminalSettings) {
  bridge = installBridgeFake();
  bridge.settingsFile({
    deviceToken: "device-token",
    terminalData: { id: 4, name: "Caja 1", businessId: 42, branchId: 7, shopId: 9, settings },
  });
  await useTerminalStore.getState().init();
  bridge.handle(PRINT, () => null);
}

function printedJobs() {
  return bridge.calls
    .filter((call) => call.command === PRINT)
    .map((call) => call.args.printJobRequest as { printer: string; sections: unknown[] });
}

function startSpooler(client: ReturnType<typeof serveQueue>["client"], realtime = fakeRealtime()) {
  const spooler = new PrintQueueSpooler(client, realtime.listen);
  const { terminalData, deviceToken } = useTerminalStore.getState();
  const stop = spooler.start(terminalData, deviceToken);
  return { spooler, stop, realtime };
}

const receiptPrinter: TerminalSettings = { receiptPrinterName: "Caja" };

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(toast, "error").mockImplementation(() => "");
});
afterEach(() => vi.useRealTimers());

describe("print-queue spooler", () => {
  it.each<[string, TerminalSettings]>([
    ["the queue and none", { receiptPrinterName: "queue", kitchenPrinterName: "none" }],
    ["blank names", { receiptPrinterName: "  ", kitchenPrinterName: "" }],
    ["no settings at all", {}],
  ])("does not start on a terminal with %s", async (_, settings) => {
    await pairWith(settings);
    const { fake, client } = serveQueue([job(1)]);
    const { realtime } = startSpooler(client);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(fake.requests).toEqual([]);
    expect(realtime.inserts).toEqual([]);
  });

  it("lets one of two terminals print a job both were told of", async () => {
    await pairWith(receiptPrinter);
    const { fake, table, client } = serveQueue([]);
    const one = startSpooler(client);
    const two = startSpooler(client);
    await vi.advanceTimersByTimeAsync(0);
    const queued = job(1);
    table.set(1, { ...queued });
    one.realtime.inserts[0]?.(queued);
    two.realtime.inserts[0]?.(queued);
    await vi.advanceTimersByTimeAsync(2_000);

    expect(printedJobs()).toHaveLength(1);
    expect(fake.requests.filter(isClaim)).toHaveLength(2);
    expect(table.get(1)?.status).toBe("PRINTED");
    expect(toast.success).toHaveBeenCalledWith("Ticket remoto #31 impreso.");
  });

  it("queues a job heard of by Realtime and by the poll once, and prints one a second", async () => {
    await pairWith(receiptPrinter);
    const { fake, client } = serveQueue([job(1), job(2)]);
    const { realtime } = startSpooler(client);
    await vi.advanceTimersByTimeAsync(0);
    // Job 1 is printing; job 2 waits and is announced again.
    realtime.inserts[0]?.(job(2));
    await vi.advanceTimersByTimeAsync(500);
    expect(printedJobs()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(printedJobs()).toHaveLength(2);
    expect(fake.requests.filter(isClaim).map(idOf)).toEqual([1, 2]);
  });

  it("leaves receipts to others on a kitchen-only terminal and prints only the named lines", async () => {
    await pairWith({ kitchenPrinterName: "Cocina", receiptPrinterName: "none" });
    const comanda = job(2, {
      job_type: "COMANDA",
      job_metadata: { item_ids: [5, 7], is_reprint: false },
    });
    const { fake, table, client } = serveQueue([job(1), comanda]);
    startSpooler(client);
    await vi.advanceTimersByTimeAsync(1_500);

    expect(fake.requests.filter(isClaim).map(idOf)).toEqual([2]);
    expect(table.get(1)?.status).toBe("PENDING");
    const [ticket] = printedJobs();
    expect(ticket?.printer).toBe("Cocina");
    expect(JSON.stringify(ticket?.sections)).toMatch(/PLATO 5.*PLATO 7/);
    expect(JSON.stringify(ticket?.sections)).not.toContain("PLATO 6");
  });

  it("marks a refused job FAILED with the operator's message and never prints it again", async () => {
    await pairWith(receiptPrinter);
    bridge.handle(PRINT, () => {
      throw REFUSED;
    });
    const { table, client } = serveQueue([job(1, { retry_count: 2 })]);
    startSpooler(client);
    await vi.advanceTimersByTimeAsync(31_000);

    expect(table.get(1)).toMatchObject({
      status: "FAILED",
      error_log: "Fallo de comunicación con la impresora térmica.",
      retry_count: 3,
    });
    expect(bridge.commands().filter((command) => command === PRINT)).toHaveLength(1);
    // The toast names the order's backend id, not its local number.
    expect(toast.error).toHaveBeenCalledWith(
      "Impresora falló (Orden de red #31). Revisa el papel/hardware.",
    );
  });

  it("never prints again a job whose print went out but whose status update failed", async () => {
    await pairWith(receiptPrinter);
    const { table, client } = serveQueue([job(1)], { failPrintedUpdate: true });
    startSpooler(client);
    await vi.advanceTimersByTimeAsync(31_000);

    // The claim left it PRINTED; it is neither recorded as a failure nor printed again.
    expect(printedJobs()).toHaveLength(1);
    expect(table.get(1)?.status).toBe("PRINTED");
    expect(toast.error).not.toHaveBeenCalled();
  });

  it.each(["none", "queue"])(
    "leaves waiting jobs to other terminals once its printer is set to %s",
    async (target) => {
      await pairWith(receiptPrinter);
      const { fake, table, client } = serveQueue([job(1), job(2)]);
      startSpooler(client);
      await vi.advanceTimersByTimeAsync(0);
      await useTerminalStore.getState().updateSettings({ receiptPrinterName: target });
      await vi.advanceTimersByTimeAsync(1_500);

      expect(printedJobs()).toHaveLength(1);
      expect(fake.requests.filter(isClaim).map(idOf)).toEqual([1]);
      expect(table.get(2)).toMatchObject({ status: "PENDING", retry_count: 0 });
      expect(toast.error).not.toHaveBeenCalled();
    },
  );

  it("stops listening and polling when it goes away, and follows the settings", async () => {
    await pairWith({ receiptPrinterName: "queue" });
    const { fake, client } = serveQueue([]);
    const realtime = fakeRealtime();
    const { unmount } = render(<PrintSpooler client={client} listen={realtime.listen} />);
    expect(realtime.inserts).toHaveLength(0);

    await useTerminalStore.getState().updateSettings({ kitchenPrinterName: "Cocina" });
    await vi.advanceTimersByTimeAsync(15_000);
    expect(realtime.inserts).toHaveLength(1);
    expect(fake.requests).toHaveLength(2);

    unmount();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(realtime.unsubscribed).toBe(1);
    expect(fake.requests).toHaveLength(2);
  });
});

describe("listening to inserted jobs", () => {
  // A Realtime client that loads when the test says so and records what is done with it.
  function lazyRealtime() {
    const calls: unknown[][] = [];
    let onInsert: ((change: { new: OrderPrintJob }) => void) | undefined;
    const channel = {
      on(_event: string, filter: unknown, handler: (change: { new: OrderPrintJob }) => void) {
        calls.push(["on", filter]);
        onInsert = handler;
        return channel;
      },
      subscribe() {
        calls.push(["subscribe"]);
        return channel;
      },
    };
    const realtime = {
      setAuth: (token: string) => void calls.push(["setAuth", token]),
      channel: (name: string) => {
        calls.push(["channel", name]);
        return channel;
      },
      removeChannel: (removed: unknown) => {
        calls.push(["removeChannel", removed === channel]);
        return Promise.resolve("ok");
      },
    };
    let load: () => void = () => {};
    const loading = new Promise<RealtimeClient>((resolve) => {
      load = () => resolve(realtime as unknown as RealtimeClient);
    });
    const { client } = serveQueue([]);
    Object.assign(client, { loadRealtime: () => loading });
    return {
      client,
      calls,
      load,
      loading,
      insert: (row: OrderPrintJob) => onInsert?.({ new: row }),
    };
  }

  it("authorises, then subscribes to the business's inserts once the client loads, and removes the channel on stop", async () => {
    await pairWith(receiptPrinter);
    const { client, calls, load, loading } = lazyRealtime();
    const spooler = new PrintQueueSpooler(client);
    const { terminalData, deviceToken } = useTerminalStore.getState();
    const stop = spooler.start(terminalData, deviceToken);
    expect(calls).toEqual([]);

    load();
    await loading;
    expect(calls).toEqual([
      ["setAuth", "device-token"],
      ["channel", "realtime-orderprintjobs-channel"],
      [
        "on",
        { event: "INSERT", schema: "public", table: "OrderPrintJob", filter: "business_id=eq.42" },
      ],
      ["subscribe"],
    ]);
    stop();
    await loading;
    expect(calls.at(-1)).toEqual(["removeChannel", true]);
  });

  it("hands over each inserted row, and subscribes nothing when stopped before the client loads", async () => {
    const listening = lazyRealtime();
    const rows: OrderPrintJob[] = [];
    listenToJobInserts(listening.client, 42, (row) => rows.push(row));
    listening.load();
    await listening.loading;
    listening.insert(job(3));
    expect(rows).toEqual([job(3)]);

    const early = lazyRealtime();
    listenToJobInserts(early.client, 42, () => {})();
    early.load();
    await early.loading;
    expect(early.calls).toEqual([]);
  });
});
