import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { supabase } from "@/data/client";
import { createFetchFake, createTestClient, type FetchFake } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { installBackend, REST, renderWithQueries } from "@/test/terminal-app";
import { FloorPlanView } from "./floor-plan-view";
import { TableHistoryPanel } from "./table-history-panel";

let backend: FetchFake;

const table = (id: number, name: string, grid_x: number) => ({
  id,
  business_id: 42,
  zone_id: 1,
  name,
  grid_x,
  grid_y: 0,
  is_active: true,
});

beforeEach(() => {
  backend = installBackend();
  backend.route("GET", (url) => url.startsWith(`${REST}/Module_RestaurantZone`), {
    body: [{ id: 1, business_id: 42, name: "Salón" }],
  });
  backend.route("GET", (url) => url.startsWith(`${REST}/Module_RestaurantTable?select=*`), {
    body: [table(10, "Mesa 1", 0), table(11, "Mesa 2", 1)],
  });
  backend.route("GET", (url) => url.startsWith(`${REST}/Module_RestaurantOrder`), {
    body: [
      {
        order_id: 77,
        table_id: 11,
        diners_count: 2,
        Order: { status_id: 1, Status: { name: "PENDING" } },
      },
    ],
  });
});
afterEach(() => vi.unstubAllGlobals());

const renderPlan = () =>
  renderWithQueries(
    <FloorPlanView client={supabase} businessId={42} shiftId={5} onNavigateToPOS={vi.fn()} />,
  );

describe("the floor plan", () => {
  it("shows free and occupied tables and asks before an occupied one leaves the plan", async () => {
    backend.route("GET", (url) => url.startsWith(`${REST}/Module_RestaurantTable?select=id`), {
      body: [
        { id: 10, name: "Mesa 1", grid_x: 0, grid_y: 0, is_active: true },
        { id: 11, name: "Mesa 2", grid_x: 1, grid_y: 0, is_active: true },
      ],
    });
    backend.route("PATCH", (url) => url.startsWith(`${REST}/Module_RestaurantTable`), {});
    backend.route("POST", (url) => url.startsWith(`${REST}/Module_RestaurantTable`), {
      status: 201,
    });
    renderPlan();

    expect(await screen.findByText("#77")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Editar Distribución" }));

    fireEvent.click(screen.getByRole("button", { name: "Quitar Mesa 2" }));
    const dialog = within(await screen.findByRole("dialog"));
    expect(dialog.getByText(/tiene la orden #77 abierta/)).toBeInTheDocument();
    fireEvent.click(dialog.getByRole("button", { name: "Cancelar" }));
    expect(screen.getByRole("button", { name: "Quitar Mesa 2" })).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Quitar Mesa 1" }));
    fireEvent.click(screen.getByRole("button", { name: "Agregar mesa en fila 2, columna 3" }));
    fireEvent.click(screen.getByRole("button", { name: "Guardar Plano" }));

    expect(await screen.findByRole("button", { name: "Editar Distribución" })).toBeInTheDocument();
    const writes = backend.requests.filter((request) => request.method !== "GET");
    expect(writes.map((request) => request.body)).toEqual([
      { is_active: false },
      [{ business_id: 42, zone_id: 1, name: "Mesa 3", grid_x: 2, grid_y: 1, is_active: true }],
      [
        {
          id: 11,
          business_id: 42,
          zone_id: 1,
          name: "Mesa 2",
          grid_x: 1,
          grid_y: 0,
          is_active: true,
        },
      ],
    ]);
    expect(decodeURIComponent(writes[0]?.url ?? "")).toContain("id=in.(10)");
  });

  it("removes an occupied table once confirmed", async () => {
    renderPlan();
    fireEvent.click(await screen.findByRole("button", { name: "Editar Distribución" }));
    fireEvent.click(screen.getByRole("button", { name: "Quitar Mesa 2" }));
    fireEvent.click(
      within(await screen.findByRole("dialog")).getByRole("button", { name: "Quitar mesa" }),
    );
    await waitFor(() =>
      expect(screen.queryByRole("button", { name: "Quitar Mesa 2" })).not.toBeInTheDocument(),
    );
  });
});

describe("a table's history", () => {
  function renderHistory(fake: ReturnType<typeof createFetchFake>) {
    render(
      <TableHistoryPanel
        client={createTestClient(fake)}
        tableId={11}
        tables={[{ ...table(11, "Mesa 2", 1), active_order: null }]}
        onNewOrder={vi.fn()}
        onOpenOrder={vi.fn()}
      />,
      { wrapper: createQueryWrapper().wrapper },
    );
  }

  it("offers a new order only once the read says the table is free, not while it loads or after it failed", async () => {
    const fake = createFetchFake();
    let reads = 0;
    fake.route("GET", /\/rest\/v1\/Module_RestaurantOrder\?/, () => {
      if (reads++ === 0) throw new TypeError("Failed to fetch");
      return { body: [] };
    });
    renderHistory(fake);
    const newOrder = () => screen.queryByRole("button", { name: "Crear nueva orden" });

    expect(screen.getByText("Cargando...")).toBeInTheDocument();
    expect(newOrder()).not.toBeInTheDocument();

    const failed = await screen.findByRole("alert");
    expect(failed).toHaveTextContent("No se pudo cargar el historial de la mesa.");
    expect(newOrder()).not.toBeInTheDocument();

    await userEvent.click(within(failed).getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("Sin órdenes previas.")).toBeInTheDocument();
    await waitFor(() => expect(newOrder()).toBeInTheDocument());
  });

  it("writes each order's total as every amount of the system is written, with its cents, and an unknown one as -", async () => {
    const fake = createFetchFake();
    const order = (id: number, total_amount: number | null) => ({
      order_id: id,
      diners_count: 2,
      Order: {
        local_id: 1000 + id,
        created_at: "2026-12-17T11:30:00Z",
        total_amount,
        Status: { name: "COMPLETED" },
      },
    });
    fake.route("GET", /\/rest\/v1\/Module_RestaurantOrder\?/, {
      body: [order(3, null), order(2, 308_625), order(1, 640_000)],
    });
    renderHistory(fake);

    const rows = await screen.findAllByRole("button", { name: /^#100/ });
    expect(rows.map((row) => row.textContent)).toEqual([
      expect.stringMatching(/#1003[^$]*-$/),
      expect.stringMatching(/#1002.*\$\s3\.086,25$/),
      expect.stringMatching(/#1001.*\$\s6\.400,00$/),
    ]);
  });
});
