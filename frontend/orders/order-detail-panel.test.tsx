import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { OrderDetail } from "@/data/orders/types";
import { records } from "@/test/backend-records";
import {
  createFetchFake,
  createTestClient,
  TEST_BACKEND_URL,
  type FakeResponse,
  type FetchFake,
} from "@/test/fetch-fake";
import { OrderDetailPanel } from "./order-detail-panel";

const REST = `${TEST_BACKEND_URL}/rest/v1`;

const combo = {
  id: 5,
  parent_item_id: null,
  quantity: 1,
  name_at_order: "Combo Familiar",
  price_at_order: 500000,
  total_price: 500000,
  note: null,
  item: null,
  modifiers: [{ group_name: "Bebida", option_name: "Cola", price_delta: 10000 }],
  metadata: null,
};
const part = {
  id: 6,
  parent_item_id: 5,
  quantity: 2,
  name_at_order: "Empanada",
  price_at_order: 0,
  total_price: 0,
  note: null,
  item: null,
  modifiers: [],
  metadata: null,
};

const order = records.orderDetail({
  id: 31,
  local_id: 205,
  created_at: "2026-03-14T18:05:09Z",
  source: "POS_TERMINAL",
  status: { name: "PENDING" },
  total_amount: 500000,
  paid_amount: 500000,
  subtotal_amount: 500000,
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
  items: [combo, part],
});

let backend: FetchFake;
// The order's status and payments as a completion reads them before it is sent and, after a
// lost answer, to look for it: in turn, then the order as it stands.
let settlements: FakeResponse[] = [];
const READY = { status: { name: "READY" }, orderpayments: [] };

// Completions answer in turn with the given failures, then succeed.
function serve(detail: Partial<typeof order>, ...failedCompletions: FakeResponse[]) {
  backend = createFetchFake();
  settlements = [];
  backend.route(
    "GET",
    (url) => url.startsWith(`${REST}/Order?`),
    () => settlements.shift() ?? { body: READY },
  );
  backend.route("POST", `${REST}/rpc/get_order_by_id`, { body: { ...order, ...detail } });
  backend.route("GET", (url) => url.startsWith(`${REST}/OrderPayment?`), {
    body: [
      {
        payment: {
          id: 1,
          amount: 1000,
          created_at: "2026-03-14T18:06:00Z",
          exchange_rate: 1500,
          currency: { name: "USD" },
          method: { name: "CASH" },
        },
      },
    ],
  });
  backend.route("POST", `${REST}/rpc/cancel_order`, { body: null });
  for (const failure of failedCompletions) {
    backend.routeOnce("POST", `${REST}/rpc/complete_pos_order`, failure);
  }
  backend.route("POST", `${REST}/rpc/complete_pos_order`, { body: null });
  backend.route("GET", `${REST}/SupportedCurrencies`, { body: [{ id: 1, name: "ARS" }] });
}

function renderPanel(onEditOrder?: (order: OrderDetail) => void) {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={queryClient}>
      <OrderDetailPanel
        client={createTestClient(backend)}
        orderId={31}
        onClose={() => {}}
        operatorId={2}
        shiftId={null}
        onEditOrder={onEditOrder}
      />
    </QueryClientProvider>,
  );
}

const rpc = (name: string) =>
  backend.requests.filter((request) => request.url.endsWith(`/rpc/${name}`));
const buttons = () => screen.getAllByRole("button").map((button) => button.textContent?.trim());

beforeEach(() => {
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(toast, "error").mockImplementation(() => "");
});

afterEach(() => vi.unstubAllGlobals());

describe("order detail", () => {
  it("shows the order with its lines, combo contents and the fallback customer", async () => {
    const cheese = {
      ...combo,
      id: 7,
      quantity: 350,
      name_at_order: "Queso Cremoso",
      item: { base_unit: "GRAM" },
      modifiers: [],
    };
    serve({ items: [combo, part, cheese] });
    renderPanel();
    expect(await screen.findByText("Detalle de la orden #205")).toBeVisible();
    // A weighed line says its unit: 350 g, not 350 of something.
    expect(screen.getByText("Cant: 350 Gramos")).toBeVisible();
    expect(screen.getByText("Cant: 1 un.")).toBeVisible();
    expect(screen.getByText("Consumidor Final")).toBeVisible();
    expect(screen.getByText("Esto incluye:")).toBeVisible();
    expect(screen.getByText("- 2x Empanada")).toBeVisible();
    expect(buttons()).toEqual(
      expect.arrayContaining([
        "Cancelar",
        "Confirmar Pedido",
        "Imprimir Ticket",
        "Imprimir Comanda",
      ]),
    );
    expect(buttons()).not.toContain("Completar Orden");
  });

  it("shows an order in the leanest forms a backend sends, leaving out only what isn't there", async () => {
    const address = { street_name: "Av. Siempre Viva", street_number: 742, apartment: null };
    serve({
      local_id: null,
      subtotal_amount: null,
      discount_total: undefined,
      surcharge_total: null,
      deliveries: [{ logistic: null, price: 50000, address }],
      bookings: [{ period: null }],
      metadata: { printStatus: { comandaStatus: null }, posContext: { tableId: null } },
      items: [
        { ...combo, metadata: { print_status: null } },
        { ...part, price_at_order: null, total_price: null },
      ],
    });
    renderPanel();
    // Without a number the order goes by its id.
    expect(await screen.findByText("Detalle de la orden #31")).toBeVisible();
    expect(screen.getByText("Envío a domicilio")).toBeVisible();
    expect(screen.getByText("Av. Siempre Viva 742")).toBeVisible();
    expect(screen.queryByText(/Fecha de Inicio/)).toBeNull();
    expect(screen.queryByText("Descuento")).toBeNull();
    expect(screen.queryByText("Recargo")).toBeNull();
    expect(screen.getByText("Costo de envío")).toBeVisible();
    expect(screen.getByText("- 2x Empanada")).toBeVisible();
    expect(screen.getByText("Imprimir Ticket")).toBeVisible();

    // A delivery without a street number gives the street alone.
    cleanup();
    serve({
      deliveries: [{ logistic: null, price: 0, address: { ...address, street_number: null } }],
    });
    renderPanel();
    expect(await screen.findByText("Av. Siempre Viva")).toBeVisible();
  });

  it("opens a pickup without a price, a number kept as text, a choice without its option's name and a line whose parent is none", async () => {
    const water = { ...part, id: 7, quantity: 1, name_at_order: "Agua", total_price: 30000 };
    serve({
      local_id: "P-17",
      subtotal_amount: null,
      total_amount: 530000,
      paid_amount: 530000,
      business: { id: 42, name: null },
      shop: { id: 9, branch_id: null },
      deliveries: [{ logistic: { name: "PICKUP" }, price: null, address: null }],
      items: [
        {
          ...combo,
          modifiers: [
            { group_name: "Bebida", option_name: null, price_delta: 10000 },
            { group_name: null, option_name: null, price_delta: 0 },
          ],
        },
        part,
        { ...water, parent_item_id: 0 },
      ],
    });
    renderPanel();
    expect(await screen.findByText("Detalle de la orden #P-17")).toBeVisible();
    expect(screen.getByText("Retiro en tienda")).toBeVisible();
    // No cost of delivery: the subtotal is the whole total.
    expect(screen.queryByText("Costo de envío")).toBeNull();
    expect(screen.getByText("Subtotal").nextSibling).toHaveTextContent(/^\$\s5\.300$/);
    // The choice shows by its group and its price; the one with no name at all, not at all.
    expect(screen.getByText("> Bebida")).toBeVisible();
    expect(screen.getByText(/\+\s\$\s100$/)).toBeVisible();
    expect(screen.queryByText(">")).toBeNull();
    // The line whose parent is 0 is a line of its own, with its amount; the combo keeps its part.
    expect(screen.getByText("Agua")).toBeVisible();
    expect(screen.getByText("$ 300")).toBeVisible();
    expect(screen.getByText("- 2x Empanada")).toBeVisible();
    expect(screen.getByText("Imprimir Ticket")).toBeVisible();
  });

  it("shows a foreign payment with its pesos", async () => {
    serve({});
    renderPanel();
    await userEvent.click(await screen.findByRole("tab", { name: "Pagos" }));
    expect(await screen.findByText("Efectivo")).toBeVisible();
    expect(screen.getByText(/\$\s10\sUSD/)).toBeVisible();
    expect(screen.getByText(/\(\$\s15\.000\sARS\)/)).toBeVisible();
  });

  it("says when the payments could not be read, not that there are none", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    backend = createFetchFake();
    backend.route("POST", `${REST}/rpc/get_order_by_id`, { body: order });
    backend.routeOnce("GET", (url) => url.startsWith(`${REST}/OrderPayment?`), {
      status: 500,
      body: { message: "down" },
    });
    backend.route("GET", (url) => url.startsWith(`${REST}/OrderPayment?`), { body: [] });
    renderPanel();
    await userEvent.click(await screen.findByRole("tab", { name: "Pagos" }));

    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("No se pudieron cargar los pagos de esta orden.");
    expect(screen.queryByText("No hay pagos registrados para esta orden.")).toBeNull();
    await userEvent.click(within(alert).getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("No hay pagos registrados para esta orden.")).toBeVisible();
  });

  it("shows an order with a line it can't read as an error to retry, never without the line", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    allowAnswerShapeFailures();
    backend = createFetchFake();
    // The combo has neither its total nor its price: its amount can't be shown.
    backend.routeOnce("POST", `${REST}/rpc/get_order_by_id`, {
      body: { ...order, items: [{ ...combo, total_price: null, price_at_order: null }, part] },
    });
    backend.route("POST", `${REST}/rpc/get_order_by_id`, { body: order });
    renderPanel();

    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("Ocurrió un error o la orden no existe.");
    expect(screen.queryByText("Combo Familiar")).toBeNull();
    expect(screen.queryByText("Imprimir Ticket")).toBeNull();
    await userEvent.click(within(alert).getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("- 2x Empanada")).toBeVisible();
  });

  it("names an order without its own number by its id, and without its time says ---", async () => {
    serve({ local_id: null, created_at: null });
    renderPanel();
    expect(await screen.findByText("Detalle de la orden #31")).toBeVisible();
    expect(screen.getByText("---")).toBeVisible();
  });

  it("cancels only after the operator agrees, naming the operator", async () => {
    serve({});
    renderPanel();
    const confirm = vi
      .spyOn(window, "confirm")
      .mockReturnValueOnce(false)
      .mockReturnValueOnce(true);
    await userEvent.click(await screen.findByRole("button", { name: "Cancelar" }));
    expect(rpc("cancel_order")).toHaveLength(0);
    await userEvent.click(screen.getByRole("button", { name: "Cancelar" }));

    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Orden cancelada."));
    expect(confirm).toHaveBeenCalledWith(
      "¿Estás seguro de cancelar esta orden? Esta acción no se puede deshacer.",
    );
    expect(rpc("cancel_order").map((request) => request.body)).toEqual([
      { p_order_id: 31, p_operator_id: 2 },
    ]);
  });

  it("completes a fully paid ready order at once with no payments", async () => {
    serve({ status: { name: "READY" } });
    renderPanel();
    await userEvent.click(await screen.findByRole("button", { name: "Completar Orden" }));

    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith("Orden cobrada y completada con éxito."),
    );
    expect(rpc("complete_pos_order")[0]?.body).toEqual({
      p_params: { orderId: 31, businessId: 42, shiftId: null, payments: [] },
    });
  });

  it("collects the balance of an owing order through the payments dialog, then completes", async () => {
    serve(
      { status: { name: "READY" }, paid_amount: 200000 },
      { status: 400, body: { message: "Turno cerrado" } },
    );
    renderPanel();
    await userEvent.click(await screen.findByRole("button", { name: "Completar Orden" }));
    const dialog = await screen.findByRole("dialog", { name: "Pagos Manuales" });
    expect(rpc("complete_pos_order")).toHaveLength(0);
    expect(within(dialog).getByLabelText("Monto")).toHaveValue("3000");

    // A failed completion keeps the dialog open so the operator can retry.
    await userEvent.click(within(dialog).getByRole("button", { name: "Confirmar y Cobrar" }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Error: Turno cerrado"));
    expect(dialog).toBeVisible();

    await userEvent.click(within(dialog).getByRole("button", { name: "Confirmar y Cobrar" }));
    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith("Orden cobrada y completada con éxito."),
    );
    await waitFor(() =>
      expect(screen.queryByRole("dialog", { name: "Pagos Manuales" })).toBeNull(),
    );
    expect(rpc("complete_pos_order").map((request) => request.body)).toEqual(
      Array(2).fill({
        p_params: {
          orderId: 31,
          businessId: 42,
          shiftId: null,
          payments: [{ method: "CASH", currency_id: 1, amount: 300000, exchange_rate: 1 }],
        },
      }),
    );
  });

  // A completion whose answer is lost is looked for before the operator may confirm again:
  // found, it is done; not found or the look-up failing, it may be done: the dialog keeps its
  // lines and says so, with the cashier's two ways forward.
  const completedWithCash = {
    body: {
      status: { name: "COMPLETED" },
      orderpayments: [
        {
          payment: {
            id: 9,
            amount: 300000,
            exchange_rate: 1,
            currency_id: 1,
            method: { name: "cash" },
          },
        },
      ],
    },
  };
  const NOT_FOUND_YET =
    "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos instantes. " +
    "Revisá los pagos de la orden en Historial de Órdenes antes de repetir.";
  const UNCONFIRMED =
    "No se pudo confirmar si se registró: puede haberse registrado. " +
    "Revisá los pagos de la orden en Historial de Órdenes antes de repetir.";
  it.each<[string, FakeResponse, string | null, "press again" | "recorded" | "send again" | null]>([
    ["found", completedWithCash, null, null],
    [
      "not found yet, found when pressed again: nothing sent again",
      { body: READY },
      NOT_FOUND_YET,
      "press again",
    ],
    [
      "its look-up failing, said recorded by the cashier: nothing sent again",
      { status: 503, body: { message: "down" } },
      UNCONFIRMED,
      "recorded",
    ],
    [
      "its look-up failing, said not recorded: the same payments sent again",
      { status: 503, body: { message: "down" } },
      UNCONFIRMED,
      "send again",
    ],
  ])("a completion lost, %s", async (_, lookUp, doubt, wayForward) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "info").mockImplementation(() => {});
    vi.spyOn(toast, "info").mockImplementation(() => "");
    serve({ status: { name: "READY" }, paid_amount: 200000 }, { status: 502, body: "<html>" });
    settlements = [{ body: READY }, lookUp, completedWithCash];
    renderPanel();
    await userEvent.click(await screen.findByRole("button", { name: "Completar Orden" }));
    const dialog = await screen.findByRole("dialog", { name: "Pagos Manuales" });
    await userEvent.click(within(dialog).getByRole("button", { name: "Confirmar y Cobrar" }));

    if (doubt === null) {
      await waitFor(() =>
        expect(toast.success).toHaveBeenCalledWith("Orden cobrada y completada con éxito."),
      );
      expect(rpc("complete_pos_order")).toHaveLength(1);
      return;
    }
    const notice = await within(dialog).findByRole("alert");
    expect(notice).toHaveTextContent(doubt);
    expect(toast.error).not.toHaveBeenCalled();
    expect(within(dialog).getByLabelText("Monto")).toHaveValue("3000");
    if (wayForward === "press again") {
      await userEvent.click(within(dialog).getByRole("button", { name: "Confirmar y Cobrar" }));
    } else {
      const label =
        wayForward === "recorded" ? "Ya quedó registrado" : "No se registró: enviar de nuevo";
      await userEvent.click(within(notice).getByRole("button", { name: label }));
    }
    await waitFor(() =>
      expect(screen.queryByRole("dialog", { name: "Pagos Manuales" })).toBeNull(),
    );
    if (wayForward === "recorded") {
      expect(toast.info).toHaveBeenCalledWith("Cobro dado por registrado según tu confirmación.");
    } else {
      expect(toast.success).toHaveBeenCalledWith("Orden cobrada y completada con éxito.");
    }
    expect(rpc("complete_pos_order").map((request) => request.body)).toEqual(
      Array(wayForward === "send again" ? 2 : 1).fill({
        p_params: {
          orderId: 31,
          businessId: 42,
          shiftId: null,
          payments: [{ method: "CASH", currency_id: 1, amount: 300000, exchange_rate: 1 }],
        },
      }),
    );
  });

  it.each<[string, string[]]>([
    ["COMPLETED", ["Imprimir Ticket"]],
    ["CANCELLED", []],
  ])("a %s order has no actions and prints only %j", async (status, prints) => {
    serve({ status: { name: status } });
    renderPanel(() => {});
    await screen.findByText("Detalle de la orden #205");
    const shown = buttons().filter((text) => text?.startsWith("Imprimir") || text === "Cancelar");
    expect(shown).toEqual(prints);
    expect(buttons()).not.toContain("Agregar más artículos");
  });

  it("hands an open order to the point of sale to add lines", async () => {
    serve({});
    const onEditOrder = vi.fn();
    renderPanel(onEditOrder);
    await userEvent.click(await screen.findByRole("button", { name: /Agregar más artículos/ }));
    expect(onEditOrder).toHaveBeenCalledWith(expect.objectContaining({ id: 31, local_id: 205 }));
  });
});
