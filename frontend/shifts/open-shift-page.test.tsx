import { fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { records } from "@/test/backend-records";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { installBackend, REST, renderWithQueries, terminal } from "@/test/terminal-app";
import type { FakeResponse, FetchFake } from "@/test/fetch-fake";
import { OpenShiftForm } from "./open-shift-page";

const ARS = { id: 1, name: "ARS" };
const USD = { id: 2, name: "USD" };
const EUR = { id: 3, name: "EUR" };

let backend: FetchFake;
let errorToast: ReturnType<typeof vi.spyOn>;

function serve({ currencies = [ARS, USD], openShift = null as number | null } = {}) {
  backend.route("GET", `${REST}/SupportedCurrencies`, { body: currencies });
  backend.route("GET", (url) => url.startsWith(`${REST}/PosShift?`), {
    body: openShift ? [records.activeShift({ id: openShift })] : [],
  });
  backend.route("POST", `${REST}/PosShift`, {
    status: 201,
    body: records.newShift({ id: 31, opened_at: "2025-06-01T10:00:00Z" }),
  });
  backend.route("POST", `${REST}/PosShiftBalance`, { status: 201 });
}

const sent = (table: string) =>
  backend.requests.filter(
    (request) => request.method === "POST" && request.url.split("?")[0] === `${REST}/${table}`,
  );
const field = (name: string) => screen.findByLabelText(`Monto en Efectivo (${name})`);
const type = async (name: string, text: string) =>
  fireEvent.change(await field(name), { target: { value: text } });
const confirm = () =>
  fireEvent.click(screen.getByRole("button", { name: "Confirmar y Abrir Caja" }));

function renderForm() {
  const onShiftOpened = vi.fn();
  renderWithQueries(<OpenShiftForm onShiftOpened={onShiftOpened} />);
  return onShiftOpened;
}

beforeEach(() => {
  backend = installBackend();
  useTerminalStore.setState({ terminalData: terminal, deviceToken: "device-token" });
  useOperatorStore.getState().setOperator({ id: 2, name: "Luis", role: "CASHIER" }, "op-token");
  errorToast = vi.spyOn(toast, "error").mockImplementation(() => "");
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(toast, "info").mockImplementation(() => "");
});
afterEach(() => vi.unstubAllGlobals());

describe("opening a shift", () => {
  it("opens with pesos and an added currency, confirming both amounts in the peso format", async () => {
    serve();
    const onShiftOpened = renderForm();
    expect(await field("Peso argentino")).toHaveFocus();
    expect(screen.getByText("Requerido")).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Agregar otra divisa" }));
    await userEvent.click(
      await screen.findByRole("menuitem", { name: "Fondo en Dólar estadounidense" }),
    );
    expect(screen.queryByRole("button", { name: "Agregar otra divisa" })).toBeNull();
    await type("Dólar estadounidense", "100");
    await type("Peso argentino", "5000");
    expect(screen.getByLabelText("Confirmación")).toHaveTextContent(
      "Confirmación:ARS $ 5.000,00+ USD $ 100,00",
    );
    confirm();

    await waitFor(() => expect(onShiftOpened).toHaveBeenCalled());
    expect(sent("PosShift")[0]?.body).toMatchObject({
      terminal_id: 4,
      opened_by_operator_id: 2,
      status: "OPEN",
    });
    expect(sent("PosShiftBalance")[0]?.body).toEqual([
      { shift_id: 31, currency_id: 1, opening_amount: 500000, expected_amount: 500000 },
      { shift_id: 31, currency_id: 2, opening_amount: 10000, expected_amount: 10000 },
    ]);
    expect(useOperatorStore.getState().shiftId).toBe(31);
    expect(toast.success).toHaveBeenCalledWith("¡Caja abierta exitosamente!");
  });

  it.each([
    ["an empty field", "", 0],
    ["a decimal comma", "150,5", 15050],
    // What the screen's own placeholder and hint ask for, and a US keypad's point.
    ["the hint's 0.00", "0.00", 0],
    ["a decimal point", "100.50", 10050],
  ])("sends %s in cents", async (_, text, cents) => {
    serve({ currencies: [ARS] });
    const onShiftOpened = renderForm();
    await type("Peso argentino", text);
    confirm();
    await waitFor(() => expect(onShiftOpened).toHaveBeenCalled());
    expect(sent("PosShiftBalance")[0]?.body).toEqual([
      { shift_id: 31, currency_id: 1, opening_amount: cents, expected_amount: cents },
    ]);
  });

  it.each(["-5", "abc", "1,2,3"])("refuses %j for its currency and sends nothing", async (text) => {
    serve();
    renderForm();
    await type("Peso argentino", text);
    confirm();
    expect(errorToast).toHaveBeenCalledWith("Ingresá un monto válido para ARS (puede ser 0).");
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(sent("PosShift")).toEqual([]);
  });

  it("starts with the first currency when there are no pesos, and it can be removed", async () => {
    serve({ currencies: [USD, EUR] });
    const onShiftOpened = renderForm();
    expect(await field("Dólar estadounidense")).toBeInTheDocument();
    await type("Dólar estadounidense", "30");
    fireEvent.click(screen.getByRole("button", { name: "Quitar Dólar estadounidense" }));
    expect(screen.queryByLabelText(/Monto en Efectivo/)).toBeNull();
    expect(screen.queryByText("Confirmación:")).toBeNull();
    confirm();
    await waitFor(() => expect(onShiftOpened).toHaveBeenCalled());
    // Without any balance the service records the opening cash (0) in pesos.
    expect(sent("PosShiftBalance")[0]?.body).toEqual([
      { shift_id: 31, currency_id: 1, opening_amount: 0, expected_amount: 0 },
    ]);
  });

  it("takes over the terminal's open shift instead of opening a second one", async () => {
    serve({ openShift: 12 });
    const onShiftOpened = renderForm();
    await type("Peso argentino", "10");
    confirm();
    await waitFor(() => expect(onShiftOpened).toHaveBeenCalled());
    expect(sent("PosShift")).toEqual([]);
    expect(useOperatorStore.getState().shiftId).toBe(12);
  });

  it("sends one shift however quickly the operator submits again", async () => {
    serve();
    const onShiftOpened = renderForm();
    await type("Peso argentino", "10");
    const form = screen.getByRole("button", { name: "Confirmar y Abrir Caja" }).closest("form");
    fireEvent.submit(form as HTMLFormElement);
    fireEvent.submit(form as HTMLFormElement);
    await waitFor(() => expect(onShiftOpened).toHaveBeenCalledTimes(1));
    expect(sent("PosShift")).toHaveLength(1);
  });

  // A lost answer is looked for before the operator may open again: not found, the failure;
  // the look-up failing, it may be open, said without "intentá de nuevo".
  it.each<[string, FakeResponse, FakeResponse, string]>([
    [
      "refuses",
      { status: 400, body: { message: "no", code: "P0001" } },
      { body: [] },
      "No se pudo abrir la caja. Intentá de nuevo.",
    ],
    [
      "loses the answer of an opening it did not record",
      { status: 500, body: { message: "down" } },
      { body: [] },
      "No se pudo abrir la caja. Intentá de nuevo.",
    ],
    [
      "loses the answer and the look-up",
      { status: 502, body: "<html>" },
      { status: 503, body: { message: "down" } },
      "No se pudo confirmar si se registró: puede haberse registrado. " +
        "Revisá Control de Turnos antes de repetir.",
    ],
  ])("keeps the page as it was when the backend %s", async (_, insert, lookUp, told) => {
    backend.route("GET", `${REST}/SupportedCurrencies`, { body: [ARS] });
    backend.route("GET", (url) => url.includes("opened_by_operator_id=eq."), lookUp);
    backend.route("GET", (url) => url.startsWith(`${REST}/PosShift?`), { body: [] });
    backend.route("POST", `${REST}/PosShift`, insert);
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const onShiftOpened = renderForm();
    await type("Peso argentino", "10");
    confirm();
    await waitFor(() => expect(errorToast).toHaveBeenCalledWith(told));
    expect(onShiftOpened).not.toHaveBeenCalled();
    expect(await field("Peso argentino")).toHaveValue("10");
    expect(useOperatorStore.getState().shiftId).toBeNull();
    expect(sent("PosShift")).toHaveLength(1);
  });
});
