import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { records } from "@/test/backend-records";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { z } from "zod/mini";
import type { shopSchema } from "@/data/branch/types";
import type { orderListRowSchema } from "@/data/orders/types";
import {
  createFetchFake,
  createTestClient,
  TEST_BACKEND_URL,
  type FetchFake,
} from "@/test/fetch-fake";
import { useState } from "react";
import { TooltipProvider } from "@/ui/tooltip";
import { OrdersView } from "./orders-view";

const REST = `${TEST_BACKEND_URL}/rest/v1`;

// A row as the backend sends it.
type AnsweredRow = z.input<typeof orderListRowSchema>;

function row(id: number, status: string, changes: Partial<AnsweredRow> = {}): AnsweredRow {
  return {
    id,
    localId: 100 + id,
    createdAt: "2026-03-14T18:05:09Z",
    customer: null,
    totalAmount: 1000,
    paidAmount: 1000,
    shopId: 1,
    terminalId: 4,
    status: { name: status },
    printStatus: {
      comandaPrinted: false,
      receiptPrinted: false,
      hasErrors: false,
      comandaStatus: "UNPRINTED",
      receiptStatus: "UNPRINTED",
    },
    ...changes,
  };
}

let backend: FetchFake;

type AnsweredShop = z.input<typeof shopSchema>;

const caja1 = { id: 4, name: "Caja 1", business_id: 42, branch_id: 7, is_active: true };

// The list's rows, or what they are at each read when they change under the screen; null
// for an answer without a page. The branch's shops and the business's terminals are the
// channels the list is filtered by.
function serveOrders(
  rows: AnsweredRow[] | (() => AnsweredRow[]) | null,
  totalCount?: number,
  channels: { shops?: AnsweredShop[]; terminals?: (typeof caja1)[] } = {},
) {
  const listed = typeof rows === "function" ? rows : () => rows ?? [];
  backend = createFetchFake();
  backend.route("POST", `${REST}/rpc/list_orders_v2`, () => ({
    body: rows === null ? null : { totalCount: totalCount ?? listed().length, data: listed() },
  }));
  backend.route("GET", (url) => url.startsWith(`${REST}/Branch?`), {
    body: [
      records.branchWithShops({
        id: 7,
        business_id: 42,
        name: "Centro",
        shops: channels.shops ?? [],
      }),
    ],
  });
  backend.route("GET", (url) => url.startsWith(`${REST}/Terminal?`), {
    body: channels.terminals ?? [caja1],
  });
  backend.route("POST", `${REST}/rpc/bulk_update_order_statuses`, {
    body: { processed_count: 1, requested_count: 2 },
  });
}

const listRequests = () =>
  backend.requests
    .filter((request) => request.url.endsWith("/rpc/list_orders_v2"))
    .map((request) => (request.body as { p_params: object }).p_params);

// The screen's route holds the open order, as the orders page does.
function RoutedView() {
  const [orderId, setOrderId] = useState<number | null>(null);
  return (
    <OrdersView
      client={createTestClient(backend)}
      businessId={42}
      initialOrderId={orderId}
      onOrderSelectChange={setOrderId}
      fixedBranchId={7}
      defaultChannelFilter="terminal:4"
    />
  );
}

function renderView() {
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={queryClient}>
      <TooltipProvider>
        <RoutedView />
      </TooltipProvider>
    </QueryClientProvider>,
  );
  return queryClient;
}

beforeEach(() => {
  // Radix's select measures and captures the pointer, which jsdom cannot.
  Element.prototype.hasPointerCapture = () => false;
  Element.prototype.releasePointerCapture = () => {};
  Element.prototype.scrollIntoView = () => {};
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(toast, "info").mockImplementation(() => "");
  vi.spyOn(toast, "error").mockImplementation(() => "");
});

describe("order list", () => {
  it("asks for the terminal's orders, searches after the pause from the first page", async () => {
    serveOrders([row(1, "PENDING")], 45);
    renderView();
    await screen.findByText("#101");
    expect(listRequests()).toEqual([{ businessId: 42, terminalId: 4, pageIndex: 0, pageSize: 20 }]);

    // The terminal's own channel keeps the server's total: three pages.
    expect(screen.getByText("Página 1 de 3")).toBeVisible();
    fireEvent.click(screen.getByRole("button", { name: "Go to next page" }));
    await waitFor(() => expect(listRequests()).toHaveLength(2));
    expect(listRequests()[1]).toMatchObject({ pageIndex: 1 });

    vi.useFakeTimers();
    try {
      fireEvent.change(screen.getByPlaceholderText("Buscar por ID o cliente..."), {
        target: { value: "205" },
      });
      await act(() => vi.advanceTimersByTimeAsync(299));
      expect(listRequests()).toHaveLength(2);
      await act(() => vi.advanceTimersByTimeAsync(1));
    } finally {
      vi.useRealTimers();
    }
    await waitFor(() => expect(listRequests()).toHaveLength(3));
    expect(listRequests()[2]).toEqual({
      businessId: 42,
      terminalId: 4,
      searchQuery: "205",
      pageIndex: 0,
      pageSize: 20,
    });
  });

  it("moves the selected orders on in bulk, leaving finished ones unselectable", async () => {
    serveOrders([row(1, "PENDING"), row(2, "CONFIRMED"), row(3, "COMPLETED")]);
    renderView();
    await screen.findByText("#101");
    expect(screen.getAllByRole("checkbox", { name: "Select row" })).toHaveLength(2);

    await userEvent.click(screen.getByRole("checkbox", { name: "Select all" }));
    expect(screen.getByText("Seleccionados 2 / 3")).toBeVisible();
    await userEvent.click(screen.getByRole("combobox", { name: "Marcar como" }));
    await userEvent.click(await screen.findByRole("option", { name: "Listas" }));
    await userEvent.click(screen.getByRole("button", { name: "Guardar" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("¿Marcar 2 órdenes como listas para entrega?")).toBeVisible();
    await userEvent.click(within(dialog).getByRole("button", { name: "Continuar" }));

    await waitFor(() => expect(toast.info).toHaveBeenCalled());
    const bulk = backend.requests.find((request) =>
      request.url.endsWith("/rpc/bulk_update_order_statuses"),
    );
    expect(bulk?.body).toEqual({
      p_order_ids: [1, 2],
      p_business_id: 42,
      p_target_status_name: "READY",
    });
    expect(toast.success).toHaveBeenCalledWith("Se procesaron 1 de 2 órdenes correctamente.");
    expect(toast.info).toHaveBeenCalledWith(
      "Algunas órdenes fueron ignoradas porque ya estaban finalizadas.",
    );
    expect(screen.queryByText(/Seleccionados/)).toBeNull();
  });

  it("completes in bulk with the method chosen, cash unless changed", async () => {
    serveOrders([row(1, "READY")]);
    renderView();
    await userEvent.click(await screen.findByRole("checkbox", { name: "Select row" }));
    await userEvent.click(screen.getByRole("combobox", { name: "Marcar como" }));
    await userEvent.click(await screen.findByRole("option", { name: "Completadas" }));
    await userEvent.click(screen.getByRole("button", { name: "Guardar" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("combobox", { name: "Método de pago" })).toHaveTextContent(
      "Efectivo",
    );
    await userEvent.click(within(dialog).getByRole("button", { name: "Continuar" }));

    await waitFor(() => expect(toast.success).toHaveBeenCalled());
    const bulk = backend.requests.find((request) =>
      request.url.endsWith("/rpc/bulk_update_order_statuses"),
    );
    expect(bulk?.body).toMatchObject({
      p_target_status_name: "COMPLETED",
      p_payment_method_name: "CASH",
    });
  });

  it("keeps the open order's panel when a refetch takes the order off the page", async () => {
    const user = userEvent.setup();
    let listed = [row(1, "PENDING"), row(2, "PENDING")];
    serveOrders(() => listed);
    backend.route("POST", `${REST}/rpc/get_order_by_id`, { body: null });
    backend.route("GET", (url) => url.startsWith(`${REST}/OrderPayment?`), { body: [] });
    const queryClient = renderView();
    const first = (await screen.findByText("#101")).closest("tr") as HTMLElement;
    await user.click(within(first).getByRole("button", { name: "Abrir menú" }));
    await user.click(screen.getByRole("menuitem", { name: "Ver detalle" }));
    expect(await screen.findByRole("dialog")).toBeVisible();

    // Someone cancelled order 1: the refreshed page no longer lists it.
    listed = [row(2, "PENDING")];
    // A background refetch: the panel covers the list's own refresh button.
    await act(() => queryClient.invalidateQueries({ queryKey: ["orders"] }));
    await waitFor(() => expect(screen.queryByText("#101")).not.toBeInTheDocument());
    expect(screen.getByRole("dialog")).toBeVisible();
  });

  it("reads each row in the forms the backend may send it", async () => {
    serveOrders([
      row(1, "READY", { status: [{ name: "READY" }] }),
      { ...row(2, "PENDING"), status: undefined, totalAmount: undefined, createdAt: undefined },
      // An order without a number is listed by its id, as its detail shows it.
      row(3, "COMPLETED", { localId: null }),
      // One whose number is a text is listed by it as it came, never by its id.
      row(4, "COMPLETED", { localId: "42" }),
    ]);
    renderView();
    expect((await screen.findByText("#42")).closest("tr")).toHaveTextContent("Completado");
    expect(screen.queryByText("#4")).toBeNull();
    const listed = (await screen.findByText("#101")).closest("tr") as HTMLElement;
    expect(within(listed).getByText("Listo para entrega")).toBeVisible();
    const numberless = (await screen.findByText("#3")).closest("tr") as HTMLElement;
    expect(within(numberless).getByText("Completado")).toBeVisible();
    const bare = (await screen.findByText("#102")).closest("tr") as HTMLElement;
    expect(within(bare).getByText("Pendiente")).toBeVisible();
    // The date and the total are drawn twice: in their columns of a wide table, and in the lines
    // that stand for them in a narrow one.
    expect(within(bare).getAllByText("Fecha desconocida")).toHaveLength(2);
    expect(within(bare).getAllByText(/^\$\s0$/)).toHaveLength(2);
  });

  it("offers the branch's web shops by their inner name, else their own, and its terminals, never an entry without a name", async () => {
    const shop = (id: number, fields: Partial<AnsweredShop>): AnsweredShop => ({
      id,
      branch_id: 7,
      name: `Canal ${String(id)}`,
      channel_type: "WEB_STORE",
      ...fields,
    });
    serveOrders([row(1, "PENDING")], undefined, {
      shops: [
        shop(1, { name: "Mostrador", channel_type: "POS" }),
        shop(3, { name: "Tienda Web", inner_name: "Tienda Online" }),
        shop(5, { name: "Tienda Mayorista" }),
        shop(6, { name: " ", inner_name: "" }),
      ],
      terminals: [caja1, { ...caja1, id: 8, name: "" }],
    });
    const user = userEvent.setup();
    renderView();
    await screen.findByText("#101");
    await user.click(screen.getByRole("combobox", { name: "Canal" }));
    const offered = (await screen.findAllByRole("option")).map((option) => option.textContent);
    expect(offered).toEqual(["Todos los Canales", "Tienda Online", "Tienda Mayorista", "Caja 1"]);
  });

  it("shows the empty state for an empty page or none, and a failure with a retry", async () => {
    for (const answer of [[], null]) {
      serveOrders(answer);
      renderView();
      expect(await screen.findByText("No se encontraron órdenes")).toBeVisible();
      cleanup();
    }

    vi.spyOn(console, "error").mockImplementation(() => {});
    serveOrders(() => {
      throw new TypeError("Failed to fetch");
    });
    renderView();
    const failure = await screen.findByRole("alert");
    expect(failure).toHaveTextContent("Error al cargar las órdenes.");
    expect(within(failure).getByRole("button", { name: "Reintentar" })).toBeEnabled();
    expect(screen.queryByText("No se encontraron órdenes")).not.toBeInTheDocument();
  });
});
