import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { records } from "@/test/backend-records";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { supabase } from "@/data/client";
import type { ShiftDetail, ShiftListRow } from "@/data/shifts/types";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { NOT_FOUND_YET_MESSAGE } from "@/data/write-once";
import { installBackend, REST, renderWithQueries, terminal } from "@/test/terminal-app";
import type { FetchFake } from "@/test/fetch-fake";
import { CashManagementView, type CashManagementViewProps } from "./cash-management-page";
import { CombinedCountPanel, ShiftCountPanel } from "./count-panels";

let backend: FetchFake;

const listRow = (id: number, status: "OPEN" | "CLOSED" = "CLOSED"): ShiftListRow => ({
  id,
  opened_at: "2025-06-01T10:00:00Z",
  closed_at: null,
  status,
  terminal: { id: 4, name: "Caja 1", branch_id: 7 },
  opened_by: { id: 2, name: "Luis" },
  closed_by: null,
  balances: [{ opening_amount: 500000, variance: 0, currency_id: 1, currency: { name: "ARS" } }],
});

const detail: ShiftDetail = {
  id: 5,
  terminal_id: 4,
  opened_by_operator_id: 2,
  status: "OPEN",
  opened_at: "2025-06-01T10:00:00",
  closed_at: null,
  terminal: { id: 4, name: "Caja 1" },
  opened_by_operator: { id: 2, name: "Luis" },
  closed_by_operator: null,
  balances: [
    {
      shift_id: 5,
      currency_id: 1,
      opening_amount: 100000,
      expected_amount: 100000,
      counted_amount: null,
      variance: null,
      currency: { name: "ARS" },
    },
  ],
  movements: [],
  orders: [],
  payments: [
    {
      id: 1,
      amount: 30000,
      created_at: "2025-06-01T11:00:00",
      status: { name: "COMPLETED" },
      currency: { name: "ARS" },
      method: { name: "CASH" },
      orderpayments: [
        {
          order: { id: 90, local_id: 7, status: { name: "COMPLETED" }, operator: { name: "Luis" } },
        },
      ],
    },
    {
      id: 2,
      amount: 4000,
      created_at: "2025-06-01T11:30:00",
      status: { name: "CANCELLED" },
      currency: { name: "ARS" },
      method: { name: "CASH" },
      // An order the backend has not numbered.
      orderpayments: [
        { order: { id: 91, local_id: null, status: { name: "CANCELLED" }, operator: null } },
      ],
    },
  ],
  stockSummary: [],
};

function serve({
  shifts = [listRow(1)],
  payments = detail.payments,
}: { shifts?: ShiftListRow[]; payments?: ShiftDetail["payments"] } = {}) {
  backend.route("GET", `${REST}/Branch`, {
    body: [records.branchWithShops({ id: 7, business_id: 42, name: "Centro" })],
  });
  let closed = false;
  backend.route(
    "GET",
    (url) => decodeURIComponent(url).includes("PosShift?select=id,status,closed_at"),
    () => ({ body: [records.closedShift({ id: 1, status: closed ? "CLOSED" : "OPEN" })] }),
  );
  backend.route(
    "GET",
    (url) => url.startsWith(`${REST}/PosShift?`) && /[?&]id=eq\./.test(url),
    (request) => {
      const id = Number(/[?&]id=eq\.(\d+)/.exec(request.url)?.[1]);
      return { body: { ...detail, id, orders: undefined, payments: undefined } };
    },
  );
  backend.route("GET", (url) => url.startsWith(`${REST}/PosShift?`), { body: shifts });
  backend.route("GET", `${REST}/Payment`, { body: payments });
  backend.route("GET", `${REST}/Order`, { body: [] });
  backend.route("GET", `${REST}/vw_shift_stock_summary`, { body: [] });
  backend.route("GET", `${REST}/PosCashMovement`, { body: [] });
  backend.route("POST", `${REST}/rpc/close_pos_shift`, () => {
    closed = true;
    return { body: null };
  });
  backend.route("POST", `${REST}/PosCashMovement`, { status: 201, body: { id: 3 } });
}

function renderView(props: Partial<CashManagementViewProps> = {}) {
  const handlers = {
    onShiftSelectChange: vi.fn(),
    onViewOrder: vi.fn(),
    onNavigateToTerminals: vi.fn(),
  };
  const view = renderWithQueries(
    <CashManagementView
      supabase={supabase}
      businessId={42}
      userId={null}
      operatorId={2}
      initialShiftId={null}
      {...handlers}
      {...props}
    />,
  );
  return { ...handlers, ...view };
}

const requestsTo = (method: string, table: string) =>
  backend.requests.filter(
    (request) => request.method === method && request.url.split("?")[0] === `${REST}/${table}`,
  );

beforeEach(() => {
  backend = installBackend();
  useTerminalStore.setState({ terminalData: terminal, deviceToken: "device-token" });
  vi.spyOn(toast, "error").mockImplementation(() => "");
  vi.spyOn(toast, "success").mockImplementation(() => "");
});
afterEach(() => vi.unstubAllGlobals());

describe("the shift list", () => {
  it("chooses at most ten shifts for the combined count", async () => {
    serve({ shifts: Array.from({ length: 12 }, (_, index) => listRow(index + 1)) });
    renderView();
    const header = await screen.findByRole("checkbox", { name: "Seleccionar turnos" });
    // The list of the first branch was asked for.
    expect(requestsTo("GET", "PosShift")[0]?.url).toContain("terminal.branch_id=eq.7");

    fireEvent.click(header);
    expect(screen.getByText("Seleccionados 10 / 10 (máximo alcanzado)")).toBeInTheDocument();
    expect(screen.getByRole("checkbox", { name: "Seleccionar turno #12" })).toBeDisabled();
    fireEvent.click(screen.getByRole("checkbox", { name: "Seleccionar turno #3" }));
    expect(screen.getByText("Seleccionados 9 / 10")).toBeInTheDocument();
    expect(screen.getByRole("checkbox", { name: "Seleccionar turno #12" })).toBeEnabled();
    fireEvent.click(header);
    expect(screen.queryByText(/Seleccionados/)).toBeNull();
  });

  it("offers the terminals' settings when there are no shifts", async () => {
    serve({ shifts: [] });
    const { onNavigateToTerminals } = renderView();
    fireEvent.click(await screen.findByRole("button", { name: "Ir a Cajas Registradoras" }));
    expect(onNavigateToTerminals).toHaveBeenCalled();
  });

  it("forces the close of an open shift after the operator confirms", async () => {
    serve({ shifts: [listRow(1, "OPEN")] });
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    renderView();
    expect(await screen.findByText("Por definir")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Acciones del turno #1" }));
    await userEvent.click(await screen.findByRole("menuitem", { name: "Forzar Cierre" }));

    expect(confirm).toHaveBeenCalledWith(
      "¿Estás seguro de que deseas forzar el cierre del turno #1? El arqueo quedará en 0.",
    );
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Turno cerrado forzosamente"));
    expect(requestsTo("POST", "rpc/close_pos_shift")[0]?.body).toEqual({
      p_shift_id: 1,
      p_counted_balances: [],
      p_operator_id: null,
    });
  });

  it("opens the count of the shift named in the address once its detail arrives, and forgets it on close", async () => {
    serve();
    const { onShiftSelectChange } = renderView({ initialShiftId: 5 });
    const panel = within(await screen.findByRole("dialog"));
    expect(panel.getByText("Arqueo #5")).toBeInTheDocument();
    fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });
    await waitFor(() => expect(onShiftSelectChange).toHaveBeenCalledWith(null));
  });
});

describe("a failed read on the cash management", () => {
  it.each([
    {
      list: "shifts",
      tab: null,
      failing: (url: string) => url.startsWith(`${REST}/PosShift?`) && !/[?&]id=eq\./.test(url),
      failure: "No se pudieron cargar los turnos.",
      empty: "No se encontraron turnos",
      read: "#1",
    },
    {
      list: "movements",
      tab: "Movimientos Manuales",
      failing: (url: string) => url.startsWith(`${REST}/PosCashMovement?`),
      failure: "No se pudieron cargar los movimientos.",
      empty: "No se encontraron movimientos.",
      read: "No se encontraron movimientos.",
    },
  ])(
    "of the $list says so, not that there are none, and reads again",
    async ({ tab, failing, failure, empty, read }) => {
      vi.spyOn(console, "error").mockImplementation(() => {});
      backend.routeOnce("GET", failing, { status: 500, body: { message: "down" } });
      serve();
      renderView();
      const user = userEvent.setup();
      if (tab) await user.click(await screen.findByRole("tab", { name: tab }));

      const alert = await screen.findByRole("alert");
      expect(alert).toHaveTextContent(failure);
      expect(screen.queryByText(empty)).not.toBeInTheDocument();
      await user.click(within(alert).getByRole("button", { name: "Reintentar" }));
      expect(await screen.findByText(read)).toBeInTheDocument();
      expect(screen.queryByRole("alert")).not.toBeInTheDocument();
    },
  );
});

describe("the count panels", () => {
  it('shows an open shift\'s live expectation; a cancelled payment is listed but not counted, an order without a number as "-"', async () => {
    renderWithQueries(
      <ShiftCountPanel shift={detail} open onOpenChange={() => {}} onViewOrder={() => {}} />,
    );
    const panel = within(screen.getByRole("dialog"));
    expect(panel.getByText("Turno Activo")).toBeInTheDocument();
    expect(panel.getByText("Desglose por Moneda (En Vivo)")).toBeInTheDocument();
    expect(panel.getByText("Total Esperado (Peso argentino)").nextSibling).toHaveTextContent(
      "$1.300,00",
    );
    expect(panel.getByText("Turno en Proceso")).toBeInTheDocument();
    expect(panel.queryByText("Total Declarado")).toBeNull();

    await userEvent.click(panel.getByRole("tab", { name: "Pagos" }));
    const rows = panel.getAllByRole("row").slice(1);
    expect(rows.map((row) => row.textContent)).toEqual([
      expect.stringContaining("#7"),
      expect.stringContaining("Cancelado"),
    ]);
    expect(rows.map((row) => within(row).getAllByRole("cell")[0]?.textContent)).toEqual([
      "#7",
      "-",
    ]);
  });

  it("lists a payment's order by its number as it came, a text one too", async () => {
    const [paid, cancelled] = detail.payments;
    if (!paid || !cancelled) throw new Error("the shift has two payments");
    const textNumbered = (payment: typeof paid, localId: string) => ({
      ...payment,
      orderpayments: payment.orderpayments.map(({ order }) => ({
        order: order && { ...order, local_id: localId },
      })),
    });
    serve({ payments: [textNumbered(paid, "A-17"), textNumbered(cancelled, "42")] });
    renderView({ initialShiftId: 5 });
    const panel = within(await screen.findByRole("dialog"));
    await userEvent.click(panel.getByRole("tab", { name: "Pagos" }));

    const rows = panel.getAllByRole("row").slice(1);
    expect(rows.map((row) => within(row).getAllByRole("cell")[0]?.textContent)).toEqual([
      "#A-17",
      "#42",
    ]);
  });

  it("never counts some of the chosen shifts: one that can't be read whole fails the count, to retry", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    allowAnswerShapeFailures();
    const [paid] = detail.payments;
    backend.routeOnce("GET", (url) => url.startsWith(`${REST}/Payment?`) && url.includes("=eq.6"), {
      body: [{ ...paid, amount: null }],
    });
    serve();
    renderWithQueries(
      <CombinedCountPanel supabase={supabase} shiftIds={[5, 6]} open onOpenChange={() => {}} />,
    );

    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("No se pudo cargar el arqueo.");
    expect(screen.queryByText("Desglose por Moneda (Incluye turnos en vivo)")).toBeNull();
    await userEvent.click(within(alert).getByRole("button", { name: "Reintentar" }));
    expect(
      await screen.findByText("Desglose por Moneda (Incluye turnos en vivo)"),
    ).toBeInTheDocument();
  });

  it("waits for at least two shifts before showing a combined count", () => {
    serve();
    renderWithQueries(
      <CombinedCountPanel supabase={supabase} shiftIds={[5]} open onOpenChange={() => {}} />,
    );
    expect(screen.getByText("Cargando datos de los turnos...")).toBeInTheDocument();
  });
});

describe("a new cash movement", () => {
  async function openDialog() {
    serve({ shifts: [listRow(9, "OPEN")] });
    renderView();
    await userEvent.click(await screen.findByRole("tab", { name: "Movimientos Manuales" }));
    await userEvent.click(await screen.findByRole("button", { name: "Nuevo Movimiento" }));
    const dialog = within(await screen.findByRole("dialog"));
    await waitFor(() =>
      expect(dialog.getByRole("combobox", { name: "Turno / Caja Destino" })).toHaveTextContent(
        "Caja: Caja 1 - #9",
      ),
    );
    return dialog;
  }

  it.each([
    ["0", "Pago extra", "Ingresá un monto mayor a cero."],
    ["1,2,3", "Pago extra", "Ingresá un monto mayor a cero."],
    ["150", "   ", "Ingresá un concepto para el movimiento."],
  ])("refuses %j with concept %j before sending", async (amount, concept, message) => {
    const dialog = await openDialog();
    fireEvent.change(dialog.getByLabelText("Monto"), { target: { value: amount } });
    fireEvent.change(dialog.getByLabelText("Concepto"), { target: { value: concept } });
    fireEvent.click(dialog.getByRole("button", { name: "Registrar Movimiento" }));
    expect(toast.error).toHaveBeenCalledWith(message);
    expect(requestsTo("POST", "PosCashMovement")).toEqual([]);
  });

  it("says when the open shifts could not be read, not that there are none", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    backend.routeOnce(
      "GET",
      (url) => url.startsWith(`${REST}/PosShift?`) && url.includes("status=eq.OPEN"),
      { status: 500, body: { message: "down" } },
    );
    serve({ shifts: [listRow(9, "OPEN")] });
    renderView();
    await userEvent.click(await screen.findByRole("tab", { name: "Movimientos Manuales" }));
    await userEvent.click(await screen.findByRole("button", { name: "Nuevo Movimiento" }));
    const dialog = within(await screen.findByRole("dialog"));

    const alert = await dialog.findByRole("alert");
    expect(alert).toHaveTextContent("No se pudieron cargar los turnos abiertos.");
    await userEvent.click(within(alert).getByRole("button", { name: "Reintentar" }));
    expect(await dialog.findByRole("combobox", { name: "Turno / Caja Destino" })).toHaveTextContent(
      "Caja: Caja 1 - #9",
    );
  });

  it("records a pay-in in cents on the first open shift, once for two quick presses", async () => {
    const dialog = await openDialog();
    fireEvent.change(dialog.getByLabelText("Monto"), { target: { value: "1.500,5" } });
    fireEvent.change(dialog.getByLabelText("Concepto"), { target: { value: " Cambio " } });
    const record = dialog.getByRole("button", { name: "Registrar Movimiento" });
    fireEvent.click(record);
    fireEvent.click(record);
    await waitFor(() =>
      expect(toast.success).toHaveBeenCalledWith("Ingreso registrado correctamente."),
    );
    expect(requestsTo("POST", "PosCashMovement")).toHaveLength(1);
    expect(requestsTo("POST", "PosCashMovement")[0]?.body).toMatchObject({
      shift_id: 9,
      operator_id: 2,
      user_id: null,
      type: "PAY_IN",
      amount: 150050,
      concept: "Cambio",
    });
  });

  it("keeps a movement whose answer is lost in doubt, and looks it up before sending it again", async () => {
    for (const kind of ["error", "warn", "info"] as const) {
      vi.spyOn(console, kind).mockImplementation(() => {});
    }
    backend.routeOnce("POST", `${REST}/PosCashMovement`, () => {
      throw new TypeError("Failed to fetch");
    });
    const dialog = await openDialog();
    fireEvent.change(dialog.getByLabelText("Monto"), { target: { value: "150" } });
    fireEvent.change(dialog.getByLabelText("Concepto"), { target: { value: "Cambio" } });
    const record = dialog.getByRole("button", { name: "Registrar Movimiento" });
    fireEvent.click(record);

    expect(await dialog.findByRole("alert")).toHaveTextContent(
      `${NOT_FOUND_YET_MESSAGE} Revisá los movimientos del turno en Control de Turnos antes de repetir.`,
    );
    expect(toast.error).not.toHaveBeenCalled();
    fireEvent.click(record);
    await waitFor(() => expect(record).toBeEnabled());
    expect(dialog.getByRole("alert")).toHaveTextContent(NOT_FOUND_YET_MESSAGE);
    expect(dialog.getByLabelText("Monto")).toHaveValue("150");
    expect(requestsTo("POST", "PosCashMovement")).toHaveLength(1);
  });
});
