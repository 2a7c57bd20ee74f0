import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { z } from "zod/mini";
import { asRead, records } from "@/test/backend-records";
import { toast } from "@/ui/toast";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { installBridgeFake, type BridgeFake } from "@/bridge/fake";
import { useOrderDetail } from "@/data/orders/hooks";
import {
  orderLinesSchema,
  type NewOrderPrintJob,
  type OrderDetail,
  type OrderDetailItem,
} from "@/data/orders/types";
import { useTerminalStore, type TerminalSettings } from "@/data/stores/terminal-store";
import { useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import { SAID_RECORDED_LABEL, SEND_AGAIN_LABEL } from "@/ui/write-in-doubt-notice";
import {
  createFetchFake,
  createTestClient,
  TEST_BACKEND_URL,
  type FakeResponse,
  type FetchFake,
} from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { OrderReprintButtons } from "./order-reprint-buttons";
import { usePrintOrderDirect } from "./order-reprint";

const JOBS = `${TEST_BACKEND_URL}/rest/v1/OrderPrintJob`;
const PRINT = "plugin:thermal-printer|print_thermal_printer";
const REFUSED = "The printer name is invalid.";

// A line as the backend sends it.
type LineInput = NonNullable<z.input<typeof orderLinesSchema>>[number];

function line(id: number, changes: Partial<LineInput> = {}): LineInput {
  return {
    id,
    parent_item_id: null,
    quantity: 1,
    name_at_order: `Plato ${id}`,
    price_at_order: 1000,
    total_price: 1000,
    note: null,
    item: null,
    modifiers: [],
    metadata: null,
    ...changes,
  };
}

function makeOrder(changes: Parameters<typeof records.orderDetail>[0] = {}): OrderDetail {
  return asRead(
    records.orderDetail({
      id: 31,
      local_id: 205,
      created_at: "2026-03-14T18:05:09Z",
      source: "POS_TERMINAL",
      status: { name: "CONFIRMED" },
      total_amount: 3000,
      paid_amount: 3000,
      subtotal_amount: 3000,
      customer_note: null,
      customer: null,
      owner: null,
      business: { id: 1, name: "Kiosco Sol" },
      shop: { id: 3, branch_id: 2 },
      operator: { name: "Ana" },
      metadata: null,
      items: [
        line(5, { metadata: { print_status: "PRINTED" } }),
        line(6, { parent_item_id: 5, name_at_order: "Parte" }),
        line(7),
      ],
      ...changes,
    }),
  );
}

let bridge: BridgeFake;
let backend: FetchFake;

async function setUp(settings: TerminalSettings) {
  bridge = installBridgeFake();
  bridge.settingsFile({
    deviceToken: "device-token",
    terminalData: { id: 4, name: "Caja 1", businessId: 42, branchId: 7, shopId: 9, settings },
  });
  await useTerminalStore.getState().init();
  bridge.handle(PRINT, () => null);
  backend = createFetchFake();
  // The jobs like each one read before it is sent: none.
  backend.route("GET", (url) => url.startsWith(JOBS), { body: [] });
  let nextId = 1;
  backend.route(
    "POST",
    (url) => url.startsWith(JOBS),
    (request) => ({
      status: 201,
      body: records.printJob({
        ...(request.body as Parameters<typeof records.printJob>[0]),
        id: nextId++,
      }),
    }),
  );
}

// The orders page: the panel's buttons with the page's direct print, or (`direct` false)
// as the floor plan shows them, without one.
function renderButtons(order: OrderDetail, direct = true) {
  const client = createTestClient(backend);
  const { wrapper } = createQueryWrapper();
  function Buttons() {
    const printDirect = usePrintOrderDirect(client);
    return (
      <OrderReprintButtons
        client={client}
        order={order}
        onPrintDirect={direct ? printDirect : undefined}
      />
    );
  }
  render(<Buttons />, { wrapper });
}

const recordedJobs = () =>
  backend.requests
    .filter((request) => request.method === "POST" && request.url.startsWith(JOBS))
    .map((request) => request.body);
const printedTickets = () =>
  bridge.calls
    .filter((call) => call.command === PRINT)
    .map((call) => call.args.printJobRequest as { printer: string; sections: unknown[] });

beforeEach(() => {
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(toast, "error").mockImplementation(() => "");
  vi.spyOn(console, "error").mockImplementation(() => {});
});

const terminalJob = { order_id: 31, business_id: 42, branch_id: 7, shop_id: 9 };
const orderJob = { order_id: 31, business_id: 1, branch_id: 2, shop_id: 3 };

describe("order reprints", () => {
  it("prints a receipt on the terminal's printer and records it as printed", async () => {
    await setUp({ receiptPrinterName: "Caja", receiptPrinterSize: "58mm" });
    renderButtons(makeOrder());
    await userEvent.click(screen.getByRole("button", { name: "Imprimir Ticket" }));

    await waitFor(() => expect(recordedJobs()).toHaveLength(1));
    expect(printedTickets().map((job) => job.printer)).toEqual(["Caja"]);
    expect(recordedJobs()[0]).toMatchObject({
      ...terminalJob,
      job_type: "CUSTOMER_RECEIPT",
      status: "PRINTED",
      printed_at: expect.any(String) as unknown,
      job_metadata: { item_ids: [5, 7] },
    });
    expect(toast.success).toHaveBeenCalledWith("Impresión directa exitosa");
  });

  it("queues under the terminal's own branch and shop when its printer is the queue", async () => {
    await setUp({ kitchenPrinterName: "queue" });
    renderButtons(makeOrder({ metadata: null }));
    await userEvent.click(screen.getByRole("button", { name: "Imprimir Comanda" }));

    await waitFor(() => expect(recordedJobs()).toHaveLength(1));
    expect(recordedJobs()[0]).toEqual({
      ...terminalJob,
      job_type: "COMANDA",
      status: "PENDING",
      job_metadata: { is_reprint: false, item_ids: [5, 7] },
    });
    expect(printedTickets()).toEqual([]);
    expect(toast.success).toHaveBeenCalledWith("Comanda enviada a la cola de impresión");
  });

  // A queued comanda whose answer is lost; its look-ups answer in turn as `lookUps` says.
  function losingTheQueuedComanda(lookUps: FakeResponse[]) {
    backend.reset();
    backend.route("GET", (url) => url.startsWith(JOBS) && url.includes("select=id"), {
      body: [],
    });
    backend.route(
      "GET",
      (url) => url.startsWith(JOBS) && url.includes("select=*"),
      () => {
        const next = lookUps.shift();
        if (!next) throw new Error("no look-up expected");
        return next;
      },
    );
    let inserts = 0;
    backend.route(
      "POST",
      (url) => url.startsWith(JOBS),
      (request) => {
        if (inserts++ === 0) throw new TypeError("Failed to fetch");
        return { status: 201, body: records.printJob({ ...(request.body as object), id: 51 }) };
      },
    );
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "info").mockImplementation(() => {});
  }
  const queuedComanda = records.printJob({
    ...terminalJob,
    id: 50,
    job_type: "COMANDA",
    job_metadata: { item_ids: [5, 7] },
  });

  it("tells a queued comanda whose answer and look-up were lost that it may be queued; the next press finds it and queues nothing", async () => {
    await setUp({ kitchenPrinterName: "queue" });
    losingTheQueuedComanda([{ status: 503, body: { message: "down" } }, { body: [queuedComanda] }]);
    renderButtons(makeOrder({ metadata: null }));
    await userEvent.click(screen.getByRole("button", { name: "Imprimir Comanda" }));

    expect(await screen.findByRole("alert")).toHaveTextContent(
      "No se pudo confirmar si se registró: puede haberse registrado. " +
        "Revisá las impresiones de la orden en Historial de Órdenes antes de repetir.",
    );
    expect(toast.error).not.toHaveBeenCalled();
    await userEvent.click(screen.getByRole("button", { name: "Imprimir Comanda" }));
    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith("Comanda enviada a la cola de impresión"),
    );
    expect(screen.queryByRole("alert")).toBeNull();
    expect(recordedJobs()).toHaveLength(1);
  });

  it.each([
    [SAID_RECORDED_LABEL, 1],
    [SEND_AGAIN_LABEL, 2],
  ])("takes the word on a comanda not found yet: %s", async (label, sent) => {
    await setUp({ kitchenPrinterName: "queue" });
    losingTheQueuedComanda([{ body: [] }]);
    renderButtons(makeOrder({ metadata: null }));
    await userEvent.click(screen.getByRole("button", { name: "Imprimir Comanda" }));

    const notice = await screen.findByRole("alert");
    expect(notice).toHaveTextContent(
      "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos instantes.",
    );
    await userEvent.click(within(notice).getByRole("button", { name: label }));
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
    await waitFor(() => expect(recordedJobs()).toHaveLength(sent));
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });

  it("records a failed direct print and falls back to the order's own queue", async () => {
    await setUp({ receiptPrinterName: "Caja" });
    bridge.handle(PRINT, () => {
      throw REFUSED;
    });
    renderButtons(makeOrder());
    await userEvent.click(screen.getByRole("button", { name: "Imprimir Ticket" }));

    await waitFor(() => expect(recordedJobs()).toHaveLength(2));
    expect(recordedJobs()).toEqual(
      expect.arrayContaining([
        {
          ...terminalJob,
          job_type: "CUSTOMER_RECEIPT",
          status: "FAILED",
          error_log: "Fallo de comunicación con la impresora térmica.",
          retry_count: 1,
          job_metadata: { item_ids: [5, 7] },
        },
        {
          ...orderJob,
          job_type: "CUSTOMER_RECEIPT",
          status: "PENDING",
          job_metadata: { item_ids: [5, 7] },
        },
      ]),
    );
    expect(toast.error).toHaveBeenCalledWith(
      "Error de impresora: Fallo de comunicación con la impresora térmica.",
    );
    expect(toast.success).toHaveBeenCalledWith("Ticket enviado a la cola de impresión");
  });

  it.each<[string, TerminalSettings, boolean, OrderDetail, typeof orderJob]>([
    [
      "a terminal whose kitchen printer is none",
      { kitchenPrinterName: "none" },
      true,
      makeOrder(),
      orderJob,
    ],
    [
      "the floor plan, without a direct print",
      { kitchenPrinterName: "Cocina" },
      false,
      makeOrder(),
      orderJob,
    ],
    [
      "the floor plan, for an order whose shop has no branch: under the terminal's branch",
      { kitchenPrinterName: "Cocina" },
      false,
      makeOrder({ shop: { id: 3, branch_id: null } }),
      { ...orderJob, branch_id: 7 },
    ],
  ])("queues silently from %s", async (_, settings, direct, order, job) => {
    await setUp(settings);
    renderButtons(order, direct);
    await userEvent.click(screen.getByRole("button", { name: "Imprimir Comanda" }));

    await waitFor(() => expect(toast.success).toHaveBeenCalled());
    expect(recordedJobs()).toEqual([
      {
        ...job,
        job_type: "COMANDA",
        status: "PENDING",
        job_metadata: { is_reprint: false, item_ids: [5, 7] },
      },
    ]);
    expect(toast.error).not.toHaveBeenCalled();
    expect(printedTickets()).toEqual([]);
  });

  it("keeps both buttons disabled while a print is in flight", async () => {
    await setUp({ receiptPrinterName: "Caja" });
    let finishPrint: (value: null) => void = () => {};
    bridge.handle(PRINT, () => new Promise((resolve) => (finishPrint = resolve)));
    renderButtons(makeOrder());
    const ticket = screen.getByRole("button", { name: "Imprimir Ticket" });
    await userEvent.click(ticket);
    await userEvent.click(ticket);

    expect(ticket).toBeDisabled();
    expect(screen.getByRole("button", { name: "Imprimir Comanda" })).toBeDisabled();
    finishPrint(null);
    await waitFor(() => expect(ticket).toBeEnabled());
    expect(printedTickets()).toHaveLength(1);
    expect(recordedJobs()).toHaveLength(1);
  });

  it("asks what to send for a comanda already partly printed", async () => {
    await setUp({ kitchenPrinterName: "Cocina" });
    renderButtons(makeOrder({ metadata: { printStatus: { comandaStatus: "PARTIAL" } } }));
    await userEvent.click(screen.getByRole("button", { name: "Imprimir Comanda" }));

    expect(screen.getByText("Se detectaron nuevos platos en la mesa sin marchar.")).toBeVisible();
    expect(screen.getByText("Ítems a imprimir (1)")).toBeVisible();
    await userEvent.click(screen.getByText("Reimprimir todo"));
    expect(screen.getByText("Ítems a imprimir (2)")).toBeVisible();
    await userEvent.click(screen.getByRole("button", { name: "Confirmar Impresión" }));

    await waitFor(() => expect(recordedJobs()).toHaveLength(1));
    expect(recordedJobs()[0]).toMatchObject({
      status: "PRINTED",
      job_metadata: { is_reprint: true, item_ids: [5, 7] },
    });
    const sent = JSON.stringify(printedTickets()[0]?.sections);
    expect(sent).toContain("--- REIMPRESION ---");
    expect(sent).toMatch(/PLATO 5.*PARTE.*PLATO 7/);
  });

  it("marches only the missing dishes, without the reprint mark", async () => {
    await setUp({ kitchenPrinterName: "Cocina" });
    renderButtons(makeOrder({ metadata: { printStatus: { comandaStatus: "PARTIAL" } } }));
    await userEvent.click(screen.getByRole("button", { name: "Imprimir Comanda" }));
    await userEvent.click(screen.getByRole("button", { name: "Confirmar Impresión" }));

    await waitFor(() => expect(printedTickets()).toHaveLength(1));
    const sent = JSON.stringify(printedTickets()[0]?.sections);
    expect(sent).not.toContain("REIMPRESION");
    expect(sent).not.toContain("PLATO 5");
    expect(sent).toContain("PLATO 7");
  });

  describe("a second Imprimir Comanda after a direct print", () => {
    // The backend's view of the order: a recorded PRINTED comanda marks its dishes as sent,
    // and the panel shows the order as its detail query last read it.
    function serveOrder(order: OrderDetail) {
      const served: {
        order: Omit<OrderDetail, "items"> & { items: (OrderDetailItem | LineInput)[] };
      } = { order };
      backend.route("POST", `${TEST_BACKEND_URL}/rest/v1/rpc/get_order_by_id`, () => {
        const sent = recordedJobs()
          .map((job) => job as NewOrderPrintJob)
          .filter((job) => job.job_type === "COMANDA" && job.status === "PRINTED")
          .flatMap((job) => job.job_metadata?.item_ids ?? []);
        const items = served.order.items.map((item) =>
          sent.includes(item.id) ? { ...item, metadata: { print_status: "PRINTED" } } : item,
        );
        const comandaStatus = items.every((item) => sent.includes(item.id))
          ? "PRINTED"
          : sent.length > 0
            ? "PARTIAL"
            : "UNPRINTED";
        return { body: { ...served.order, items, metadata: { printStatus: { comandaStatus } } } };
      });
      // The first print record's answer is held until the test lets it go, as a slow
      // backend's would be: the panel must not read the order back before it is saved.
      let releaseFirstRecord: (() => void) | undefined;
      const firstRecordSaved = new Promise<void>((resolve) => (releaseFirstRecord = resolve));
      let recordsSent = 0;
      const slowFetch: typeof fetch = async (input, init) => {
        if (init?.method === "POST" && String(input).startsWith(JOBS) && recordsSent++ === 0)
          await firstRecordSaved;
        return backend.fetch(input, init);
      };
      const client = createTestClient({ ...backend, fetch: slowFetch });
      const { wrapper } = createQueryWrapper();
      function Panel() {
        const printDirect = usePrintOrderDirect(client);
        const { data } = useOrderDetail(client, order.id);
        return data ? (
          <OrderReprintButtons client={client} order={data} onPrintDirect={printDirect} />
        ) : null;
      }
      render(<Panel />, { wrapper });
      // Meanwhile the order may change: a waiter adds dishes.
      const saveFirstRecord = async (added: LineInput[]) => {
        await waitFor(() => expect(recordsSent).toBe(1));
        served.order = { ...served.order, items: [...served.order.items, ...added] };
        releaseFirstRecord?.();
      };
      return saveFirstRecord;
    }

    it.each<[string, LineInput[], string, number[], boolean]>([
      ["sends every dish again, marked, when nothing is new", [], "Reimprimir todo", [5, 7], true],
      ["sends only a dish added since, unmarked", [line(8)], "Marchar solo faltantes", [8], false],
    ])("%s", async (_, added, defaultMode, itemIds, isReprint) => {
      await setUp({ kitchenPrinterName: "Cocina" });
      const saveFirstRecord = serveOrder(makeOrder({ items: [line(5), line(7)] }));
      const comanda = await screen.findByRole("button", { name: "Imprimir Comanda" });
      await userEvent.click(comanda);
      await saveFirstRecord(added);
      await waitFor(() => expect(comanda).toBeEnabled());
      expect(recordedJobs()).toHaveLength(1);

      await userEvent.click(comanda);
      expect(await screen.findByRole("radio", { name: defaultMode })).toBeChecked();
      expect(screen.getByText(`Ítems a imprimir (${itemIds.length})`)).toBeVisible();
      await userEvent.click(screen.getByRole("button", { name: "Confirmar Impresión" }));

      await waitFor(() => expect(recordedJobs()).toHaveLength(2));
      expect(recordedJobs()[1]).toMatchObject({
        status: "PRINTED",
        job_metadata: { is_reprint: isReprint, item_ids: itemIds },
      });
      const sent = JSON.stringify(printedTickets()[1]?.sections);
      expect(sent.includes("--- REIMPRESION ---")).toBe(isReprint);
      expect(sent.match(/PLATO \d/g)).toEqual(itemIds.map((id) => `PLATO ${id}`));
    });
  });

  it.each<[string, string[]]>([
    ["COMPLETED", ["Imprimir Ticket"]],
    ["CANCELLED", []],
  ])("offers on a %s order only %j", async (status, buttons) => {
    await setUp({});
    renderButtons(makeOrder({ status: { name: status } }));
    expect(screen.queryAllByRole("button").map((button) => button.textContent)).toEqual(buttons);
  });
});
