import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installBridgeFake, type BridgeFake } from "@/bridge/fake";
import { CLOSE_REQUESTED_EVENT } from "@/bridge";
import { NOT_FOUND_YET_MESSAGE, UNCONFIRMED_WRITE_MESSAGE } from "@/data/write-once";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import {
  cashier,
  FUNCTIONS,
  installBackend,
  REST,
  renderWithQueries,
  renderWithRouter,
  serveTerminal,
  shiftLookupOf,
  startApp,
  terminal,
  type ClosedAs,
} from "@/test/terminal-app";
import type { FetchFake, FakeResponse } from "@/test/fetch-fake";
import { CloseShiftDialog, countedBalances, countedText } from "./close-shift-dialog";
import { WindowCloseGuard } from "./window-close-guard";

const CURRENCIES = `${REST}/rpc/get_shift_active_currencies`;
const CLOSE = `${REST}/rpc/close_pos_shift`;
const ARS = { id: 1, name: "ARS" };
const USD = { id: 2, name: "USD" };

let backend: FetchFake;
let errorToast: ReturnType<typeof vi.spyOn>;
let successToast: ReturnType<typeof vi.spyOn>;

interface ShiftBackend {
  openShift?: number | null;
  currencies?: FakeResponse | (() => FakeResponse);
  close?: FakeResponse;
}

// The terminal's open shift (until it is closed), its currencies and the close call. A close
// the backend takes is read back with its own count.
function serveShift({
  openShift = 8,
  currencies = { body: [ARS, USD] },
  close = { body: null },
}: ShiftBackend = {}) {
  let closed: ClosedAs | null = null;
  const closeElsewhere = (as: ClosedAs) => {
    closed = as;
  };
  backend.route(
    "GET",
    (url) => url.startsWith(`${REST}/PosShift?`),
    shiftLookupOf(openShift, () => closed ?? false),
  );
  backend.route("POST", CURRENCIES, currencies);
  backend.route("POST", CLOSE, (request) => {
    if ((close.status ?? 200) < 400) closed = closedBy(request.body);
    return close;
  });
  return { closeElsewhere };
}

// The shift as a close request leaves it.
function closedBy(body: unknown): ClosedAs {
  const { p_operator_id, p_counted_balances } = body as {
    p_operator_id: number | null;
    p_counted_balances: ClosedAs["balances"];
  };
  return { closed_by_operator_id: p_operator_id, balances: p_counted_balances };
}

const closeCalls = () => backend.requests.filter((request) => request.url === CLOSE);
const amountField = (currency: string) =>
  screen.findByLabelText(`Efectivo contado (${currency})`) as Promise<HTMLInputElement>;
const type = (field: HTMLElement, text: string) =>
  fireEvent.change(field, { target: { value: text } });
const confirm = () => fireEvent.click(screen.getByRole("button", { name: "Cerrar y Salir" }));

beforeEach(() => {
  backend = installBackend();
  useTerminalStore.setState({
    terminalData: terminal,
    deviceToken: "device-token",
    isPaired: true,
    isInitializing: false,
  });
  useOperatorStore.getState().setOperator({ id: 2, name: "Luis", role: "CASHIER" }, "op-token");
  errorToast = vi.spyOn(toast, "error").mockImplementation(() => "");
  successToast = vi.spyOn(toast, "success").mockImplementation(() => "");
  for (const kind of ["warn", "info"] as const) {
    vi.spyOn(console, kind).mockImplementation(() => {});
  }
});
afterEach(() => vi.unstubAllGlobals());

describe("the counted amounts", () => {
  it("keeps only digits and separators as typed", () => {
    expect(countedText("a1b2.3x,4-")).toBe("12.3,4");
  });

  it.each([
    ["12,50", 1250],
    ["", 0],
    ["0", 0],
    ["1.234,5", 123450],
    ["1234,56", 123456],
    ["12.5", 1250],
    ["1.500", 150000],
  ])("reads %j as %i cents", (text, cents) => {
    expect(countedBalances([ARS], { 1: text })).toEqual({
      ok: true,
      balances: [{ currency_id: 1, counted_amount: cents }],
    });
  });

  it.each([",", "1,2,3", "1.2.3", "1,234"])("refuses %j for its currency", (text) => {
    expect(countedBalances([ARS, USD], { 1: "5", 2: text })).toEqual({
      ok: false,
      currency: "USD",
    });
  });
});

describe("the close-shift dialog", () => {
  async function renderDialog({ endsProgram = false } = {}) {
    const onSuccess = vi.fn();
    const onOpenChange = vi.fn();
    await renderWithRouter(
      <CloseShiftDialog
        open
        onOpenChange={onOpenChange}
        onSuccess={onSuccess}
        endsProgram={endsProgram}
      />,
    );
    return { onSuccess, onOpenChange };
  }

  it("sends every currency of the shift, untouched ones as 0, and clears the shift", async () => {
    serveShift();
    useOperatorStore.getState().setShiftId(8);
    const { onSuccess, onOpenChange } = await renderDialog();

    expect(await screen.findByText("Luis")).toBeInTheDocument();
    type(await amountField("ARS"), "12,50");
    await amountField("USD");
    confirm();

    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    expect(closeCalls().map((request) => request.body)).toEqual([
      {
        p_shift_id: 8,
        p_counted_balances: [
          { currency_id: 1, counted_amount: 1250 },
          { currency_id: 2, counted_amount: 0 },
        ],
        p_operator_id: 2,
      },
    ]);
    expect(successToast).toHaveBeenCalledWith("Caja cerrada. ¡Buen trabajo!");
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(useOperatorStore.getState().shiftId).toBeNull();
  });

  it("refuses a second decimal separator visibly, even with the amounts masked", async () => {
    serveShift({ currencies: { body: [ARS] } });
    await renderDialog();
    const field = await amountField("ARS");

    fireEvent.click(screen.getByRole("button", { name: "Ocultar monto" }));
    expect(field).toHaveAttribute("type", "password");
    type(field, "1,234,5");
    expect(field).toHaveValue("1,234,5");
    expect(screen.getByRole("alert")).toHaveTextContent("Hay más de una coma decimal");

    confirm();
    expect(errorToast).toHaveBeenCalledWith("Ingresá el efectivo contado para ARS (puede ser 0).");
    expect(closeCalls()).toEqual([]);

    fireEvent.click(screen.getByRole("button", { name: "Mostrar monto" }));
    expect(field).toHaveAttribute("type", "text");
  });

  const ALREADY_CLOSED = {
    status: 400,
    body: { message: "El turno ya está cerrado", code: "P0001" },
  };
  const FAILED = "Error al cerrar la caja. Intentá de nuevo.";
  const readBacks = () =>
    backend.requests.filter((request) =>
      decodeURIComponent(request.url).includes("select=id,status,closed_at"),
    );

  it("keeps the dialog and the count when the shift was closed elsewhere, and says why", async () => {
    serveShift({ close: ALREADY_CLOSED });
    useOperatorStore.getState().setShiftId(8);
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { onSuccess } = await renderDialog();
    type(await amountField("ARS"), "100");
    confirm();

    await waitFor(() =>
      expect(errorToast).toHaveBeenCalledWith(FAILED, { description: "El turno ya está cerrado" }),
    );
    expect(successToast).not.toHaveBeenCalled();
    expect(onSuccess).not.toHaveBeenCalled();
    expect(readBacks()).toEqual([]);
    expect(await amountField("ARS")).toHaveValue("100");
    expect(screen.getByRole("button", { name: "Cerrar y Salir" })).toBeEnabled();
    expect(useOperatorStore.getState().shiftId).toBe(8);
  });

  const lostOnce = () =>
    backend.routeOnce("POST", CLOSE, () => {
      throw new TypeError("Failed to fetch");
    });

  const NOT_FOUND_YET = `${NOT_FOUND_YET_MESSAGE} Revisá Control de Turnos antes de repetir.`;
  const countedAs = (ars: number): ClosedAs => ({
    closed_by_operator_id: 2,
    balances: [
      { currency_id: 1, counted_amount: ars },
      { currency_id: 2, counted_amount: 0 },
    ],
  });

  it("looks a close in doubt up on every press, and takes it for closed once it reads closed with its count", async () => {
    lostOnce();
    const shift = serveShift();
    useOperatorStore.getState().setShiftId(8);
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { onSuccess } = await renderDialog();
    type(await amountField("ARS"), "100");
    confirm();

    expect(await screen.findByRole("alert")).toHaveTextContent(NOT_FOUND_YET);
    expect(screen.getByRole("link", { name: "Abrir Control de Turnos" })).toHaveAttribute(
      "href",
      "/dashboard/cash-management?shiftId=8",
    );
    expect(screen.getByRole("button", { name: "Cancelar" })).toBeEnabled();
    expect(await amountField("ARS")).toHaveValue("100");
    expect(errorToast).not.toHaveBeenCalled();

    confirm();
    await waitFor(() => expect(readBacks()).toHaveLength(2));
    await waitFor(() =>
      expect(screen.getByRole("button", { name: "Cerrar y Salir" })).toBeEnabled(),
    );
    expect(screen.getByRole("alert")).toHaveTextContent(NOT_FOUND_YET);

    // The lost close lands.
    shift.closeElsewhere(countedAs(10000));
    confirm();
    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    expect(successToast).toHaveBeenCalledWith("Caja cerrada. ¡Buen trabajo!");
    expect(closeCalls()).toHaveLength(1);
    expect(readBacks()).toHaveLength(3);
    expect(useOperatorStore.getState().shiftId).toBeNull();
  });

  it.each([
    ["it was recorded: closed, nothing sent", "Ya quedó registrado", 1],
    // Sent again, the close is refused as closed: the lost one, recorded after all, is read back.
    ["it was not: sent again, and read back closed", "No se registró: enviar de nuevo", 2],
  ])("takes the operator's word that %s", async (_, decision, closes) => {
    lostOnce();
    const shift = serveShift({ close: ALREADY_CLOSED });
    useOperatorStore.getState().setShiftId(8);
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { onSuccess, onOpenChange } = await renderDialog();
    type(await amountField("ARS"), "100");
    confirm();
    await screen.findByRole("alert");

    shift.closeElsewhere(countedAs(10000));
    fireEvent.click(screen.getByRole("button", { name: decision }));

    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(closeCalls()).toHaveLength(closes);
    expect(useOperatorStore.getState().shiftId).toBeNull();
  });

  it("lets the operator go once the close passes its time limit", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"], shouldAdvanceTime: true });
    try {
      const never = () => new Promise<never>(() => {});
      backend.route("POST", CLOSE, never);
      backend.route("GET", (url) => decodeURIComponent(url).includes("select=id,status"), never);
      serveShift();
      useOperatorStore.getState().setShiftId(8);
      const { onOpenChange } = await renderDialog();
      type(await amountField("ARS"), "100");
      confirm();

      const closing = screen.getByRole("button", { name: /Cerrando/ });
      expect(screen.getByRole("button", { name: "Cancelar" })).toBeDisabled();
      fireEvent.keyDown(closing, { key: "Escape" });
      expect(onOpenChange).not.toHaveBeenCalled();

      await act(() => vi.advanceTimersByTimeAsync(30_000));
      expect(screen.getByRole("button", { name: /Verificando/ })).toBeDisabled();
      expect(screen.getByRole("status")).toHaveTextContent(/aunque salgas/);
      expect(screen.getByRole("button", { name: "Cancelar" })).toBeEnabled();
      fireEvent.keyDown(closing, { key: "Escape" });
      expect(onOpenChange).toHaveBeenCalledWith(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it("leaves the count on screen when a close in doubt finds the shift closed with another count", async () => {
    // Force-closed from the back office while this close was lost on the way.
    let forceClose = (): void => undefined;
    backend.routeOnce("POST", CLOSE, () => {
      forceClose();
      throw new TypeError("Failed to fetch");
    });
    const shift = serveShift();
    forceClose = () =>
      shift.closeElsewhere({
        closed_by_operator_id: null,
        balances: [
          { currency_id: 1, counted_amount: 0 },
          { currency_id: 2, counted_amount: 0 },
        ],
      });
    useOperatorStore.getState().setShiftId(8);
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { onSuccess } = await renderDialog({ endsProgram: true });
    type(await amountField("ARS"), "5200");
    fireEvent.click(screen.getAllByRole("button", { name: "Ocultar monto" })[0] as HTMLElement);
    const openShiftReads = () =>
      backend.requests.filter((request) =>
        decodeURIComponent(request.url).includes("select=id,opened_at"),
      ).length;
    const readsBefore = openShiftReads();
    confirm();

    const told = "La caja ya fue cerrada desde otro lugar: tu conteo no quedó registrado.";
    expect(await screen.findByRole("alert")).toHaveTextContent(told);
    expect(errorToast).toHaveBeenCalledWith(told);
    // The terminal reads its open shift again, and finds none: the count stays all the same.
    await waitFor(() => expect(openShiftReads()).toBeGreaterThan(readsBefore));
    const field = await amountField("ARS");
    expect(field).toHaveValue("5200");
    expect(field).toHaveAttribute("type", "text");
    expect(screen.getByRole("button", { name: "Cerrar y Salir" })).toBeDisabled();
    expect(onSuccess).not.toHaveBeenCalled();
    expect(successToast).not.toHaveBeenCalled();
    expect(useOperatorStore.getState().shiftId).toBeNull();
    expect(closeCalls()).toHaveLength(1);

    // Noted and dismissed, the shift is closed all the same: what follows a close follows, and
    // the way out says the program ends.
    fireEvent.click(screen.getByRole("button", { name: "Salir del sistema" }));
    expect(onSuccess).toHaveBeenCalledTimes(1);
  });

  it("says a close in doubt may be done, without 'intentá de nuevo', when the read-back fails", async () => {
    lostOnce();
    backend.routeOnce("GET", (url) => decodeURIComponent(url).includes("select=id,status"), {
      status: 500,
      body: { message: "down" },
    });
    serveShift();
    useOperatorStore.getState().setShiftId(8);
    vi.spyOn(console, "error").mockImplementation(() => {});
    await renderDialog();
    type(await amountField("ARS"), "100");
    confirm();

    expect(await screen.findByRole("alert")).toHaveTextContent(
      `${UNCONFIRMED_WRITE_MESSAGE} Revisá Control de Turnos antes de repetir.`,
    );
    expect(errorToast).not.toHaveBeenCalled();
    expect(await amountField("ARS")).toHaveValue("100");
  });

  it("says why it cannot close when the shift's currencies fail to load, and retries", async () => {
    let currencies: FakeResponse = { status: 500, body: { message: "down" } };
    serveShift({ currencies: () => currencies });
    await renderDialog();

    expect(
      await screen.findByText(/No se pudieron cargar las divisas del turno/),
    ).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Cerrar y Salir" })).toBeDisabled();
    currencies = { body: [ARS] };
    fireEvent.click(screen.getByRole("button", { name: "Reintentar" }));
    expect(await amountField("ARS")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Cerrar y Salir" })).toBeEnabled();
  });

  it("shows that a shift without currencies has nothing to count", async () => {
    serveShift({ currencies: { body: [] } });
    await renderDialog();
    expect(
      await screen.findByText("No hay divisas registradas en este turno."),
    ).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Cerrar y Salir" })).toBeDisabled();
  });

  it("tells the operator when no shift is open", async () => {
    serveShift({ openShift: null });
    await renderDialog();
    await waitFor(() => expect(backend.requests.length).toBeGreaterThan(0));
    fireEvent.submit(
      screen.getByRole("button", { name: "Cerrar y Salir" }).closest("form") as HTMLFormElement,
    );
    expect(errorToast).toHaveBeenCalledWith("No hay turno activo para cerrar.");
  });
});

describe("the window-close guard", () => {
  let bridge: BridgeFake;
  beforeEach(() => {
    bridge = installBridgeFake();
  });

  const requestClose = () => act(() => bridge.emit(CLOSE_REQUESTED_EVENT));
  const destroyed = () => bridge.commands().includes("plugin:window|destroy");
  const listening = () =>
    waitFor(() => expect(bridge.listenerCount(CLOSE_REQUESTED_EVENT)).toBe(1));

  it("lets the window close at once with no open shift", async () => {
    serveShift({ openShift: null });
    renderWithQueries(<WindowCloseGuard />);
    await listening();
    await waitFor(() => expect(backend.requests.length).toBe(1));

    await requestClose();
    await waitFor(() => expect(destroyed()).toBe(true));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("holds the close during an open shift until the count closes it, then destroys the window", async () => {
    serveShift();
    renderWithQueries(<WindowCloseGuard />);
    await listening();
    await waitFor(() => expect(backend.requests.length).toBe(1));

    await requestClose();
    type(await amountField("ARS"), "50");
    await requestClose();
    expect(await amountField("ARS")).toHaveValue("50");
    fireEvent.click(screen.getByRole("button", { name: "Cancelar" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(destroyed()).toBe(false);

    await requestClose();
    expect(await amountField("ARS")).toHaveValue("");
    confirm();
    await waitFor(() => expect(destroyed()).toBe(true));
    expect(closeCalls()).toHaveLength(1);
  });

  it("lets the window close when the shift it knew was closed elsewhere", async () => {
    serveShift({ openShift: null, currencies: { body: [ARS] } });
    useOperatorStore.getState().setShiftId(8);
    renderWithQueries(<WindowCloseGuard />);
    await listening();

    await requestClose();
    await waitFor(() => expect(destroyed()).toBe(true));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useOperatorStore.getState().shiftId).toBeNull();
  });

  it("asks a locked terminal for an operator's PIN before the count, and closes as that operator", async () => {
    serveShift({ currencies: { body: [ARS] } });
    backend.route("POST", `${FUNCTIONS}/login-operator`, (request) =>
      (request.body as { pin: string }).pin === "5678"
        ? { body: { operator: { id: 2, name: "Luis", role: "CASHIER" }, token: "op-token" } }
        : { body: { error: "PIN incorrecto" } },
    );
    useOperatorStore.getState().clearOperator();
    renderWithQueries(<WindowCloseGuard />);
    await listening();
    await waitFor(() => expect(backend.requests.length).toBe(1));

    await requestClose();
    const pin = await screen.findByLabelText("PIN del operador");
    expect(screen.queryByLabelText("Efectivo contado (ARS)")).toBeNull();
    await userEvent.type(pin, "1111{Enter}");
    expect(await screen.findByRole("alert")).toHaveTextContent("PIN incorrecto");
    await userEvent.type(pin, "5678{Enter}");
    expect(await screen.findByText("Luis")).toBeInTheDocument();
    await userEvent.type(await amountField("ARS"), "1500{Enter}");

    await waitFor(() => expect(destroyed()).toBe(true));
    expect(closeCalls().map((request) => request.body)).toEqual([
      {
        p_shift_id: 8,
        p_counted_balances: [{ currency_id: 1, counted_amount: 150000 }],
        p_operator_id: 2,
      },
    ]);
    // The PIN only named who counted: nobody was signed in.
    expect(useOperatorStore.getState().currentOperator).toBeNull();
  });

  it("stops listening when it goes", async () => {
    serveShift({ openShift: null });
    const { unmount } = renderWithQueries(<WindowCloseGuard />);
    await listening();
    unmount();
    await waitFor(() => expect(bridge.listenerCount(CLOSE_REQUESTED_EVENT)).toBe(0));
  });
});

describe("the sidebar's Cerrar Caja", () => {
  it("counts the drawer during an open shift, never the plain confirmation, then ends the program", async () => {
    let closed = false;
    backend = serveTerminal({ shiftLookup: shiftLookupOf(8, () => closed) });
    backend.route("POST", CURRENCIES, { body: [ARS] });
    backend.route("POST", CLOSE, () => {
      closed = true;
      return { body: null };
    });
    const { bridge } = await startApp("/dashboard/orders", cashier);

    fireEvent.click(await screen.findByRole("button", { name: "Cerrar Caja" }));
    expect(await screen.findByText("Cierre de Caja — Arqueo Ciego")).toBeInTheDocument();
    expect(screen.queryByText("¿Cerrar el sistema POS?")).toBeNull();
    type(await amountField("ARS"), "1500");
    confirm();

    await waitFor(() => expect(bridge.commands()).toContain("plugin:window|destroy"));
    expect(closeCalls().map((request) => request.body)).toEqual([
      {
        p_shift_id: 8,
        p_counted_balances: [{ currency_id: 1, counted_amount: 150000 }],
        p_operator_id: 2,
      },
    ]);
  });
});
