import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installBridgeFake, type BridgeFake } from "@/bridge/fake";
import { CLOSE_REQUESTED_EVENT } from "@/bridge";
import { NO_CONNECTION_MESSAGE } from "@/data/connection";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import {
  cashier,
  FUNCTIONS,
  installBackend,
  REST,
  renderWithQueries,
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
  function renderDialog(onSuccess = vi.fn(), onOpenChange = vi.fn()) {
    renderWithQueries(<CloseShiftDialog open onOpenChange={onOpenChange} onSuccess={onSuccess} />);
    return { onSuccess, onOpenChange };
  }

  it("sends every currency of the shift, untouched ones as 0, and clears the shift", async () => {
    serveShift();
    useOperatorStore.getState().setShiftId(8);
    const { onSuccess, onOpenChange } = renderDialog();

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
    renderDialog();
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
    const { onSuccess } = renderDialog();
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

  it("takes the backend's 'already closed' for its own close once a close of its own got no answer", async () => {
    // The first close gets no answer and is recorded late; the retry is refused as closed.
    lostOnce();
    const shift = serveShift({ close: ALREADY_CLOSED });
    useOperatorStore.getState().setShiftId(8);
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { onSuccess } = renderDialog();
    type(await amountField("ARS"), "100");
    confirm();
    // No connection says "intentá de nuevo" itself, once.
    await waitFor(() =>
      expect(errorToast).toHaveBeenCalledWith("Error al cerrar la caja.", {
        description: NO_CONNECTION_MESSAGE,
      }),
    );
    expect(await amountField("ARS")).toHaveValue("100");

    shift.closeElsewhere({
      closed_by_operator_id: 2,
      balances: [
        { currency_id: 1, counted_amount: 10000 },
        { currency_id: 2, counted_amount: 0 },
      ],
    });
    confirm();

    await waitFor(() => expect(onSuccess).toHaveBeenCalled());
    expect(successToast).toHaveBeenCalledWith("Caja cerrada. ¡Buen trabajo!");
    expect(closeCalls()).toHaveLength(2);
    expect(readBacks()).toHaveLength(2);
    expect(useOperatorStore.getState().shiftId).toBeNull();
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
    const { onSuccess } = renderDialog();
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

    // Noted and dismissed, the shift is closed all the same: what follows a close follows.
    fireEvent.click(screen.getByRole("button", { name: "Cancelar" }));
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
    renderDialog();
    type(await amountField("ARS"), "100");
    confirm();

    await waitFor(() =>
      expect(errorToast).toHaveBeenCalledWith("Error al cerrar la caja.", {
        description:
          "No se pudo confirmar si se registró: puede haberse registrado. " +
          "Revisá Control de Turnos antes de repetir.",
      }),
    );
    expect(await amountField("ARS")).toHaveValue("100");
  });

  it("says why it cannot close when the shift's currencies fail to load, and retries", async () => {
    let currencies: FakeResponse = { status: 500, body: { message: "down" } };
    serveShift({ currencies: () => currencies });
    renderDialog();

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
    renderDialog();
    expect(
      await screen.findByText("No hay divisas registradas en este turno."),
    ).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Cerrar y Salir" })).toBeDisabled();
  });

  it("tells the operator when no shift is open", async () => {
    serveShift({ openShift: null });
    renderDialog();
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
