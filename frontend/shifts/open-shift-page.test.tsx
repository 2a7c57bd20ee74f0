import { fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { records } from "@/test/backend-records";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { NOT_FOUND_YET_MESSAGE, UNCONFIRMED_WRITE_MESSAGE } from "@/data/write-once";
import { installBackend, REST, renderWithRouter, terminal } from "@/test/terminal-app";
import type { FakeResponse, FetchFake } from "@/test/fetch-fake";
import { OpenShiftForm } from "./open-shift-page";

const ARS = { id: 1, name: "ARS" };
const USD = { id: 2, name: "USD" };
const EUR = { id: 3, name: "EUR" };

let backend: FetchFake;
let errorToast: ReturnType<typeof vi.spyOn>;

// The terminal's open shift and its fund as the backend holds them: an opening opens #31, and
// a fund sent is held at once, or, while `loseFund` says so, answered 504 and held only once
// `land` is called.
function serve({
  currencies = [ARS, USD],
  openShift = null as number | null,
  fund = [] as { currency_id: number; amount: number }[],
  loseFund = (): boolean => false,
} = {}) {
  const held = { openShift, fund };
  let lost = fund;
  backend.route("GET", `${REST}/SupportedCurrencies`, { body: currencies });
  backend.route(
    "GET",
    (url) => url.startsWith(`${REST}/PosShift?`),
    () => ({
      body: held.openShift ? [records.activeShift({ id: held.openShift })] : [],
    }),
  );
  backend.route("POST", `${REST}/PosShift`, () => {
    held.openShift = 31;
    return { status: 201, body: records.newShift({ id: 31, opened_at: "2025-06-01T10:00:00Z" }) };
  });
  backend.route(
    "GET",
    (url) => url.startsWith(`${REST}/PosShiftBalance?`),
    () => ({
      body: held.fund.map(({ currency_id, amount }) =>
        records.openingBalance({ currency_id, opening_amount: amount }),
      ),
    }),
  );
  backend.route("POST", `${REST}/PosShiftBalance`, (request) => {
    const sentFund = (request.body as { currency_id: number; opening_amount: number }[]).map(
      ({ currency_id, opening_amount }) => ({ currency_id, amount: opening_amount }),
    );
    if (!loseFund()) {
      held.fund = sentFund;
      return { status: 201 };
    }
    lost = sentFund;
    return { status: 504, body: "upstream request timeout" };
  });
  return {
    land: () => {
      held.fund = lost;
    },
  };
}

const fundReads = (request: { method: string; url: string }) =>
  request.method === "GET" && request.url.startsWith(`${REST}/PosShiftBalance?`);

const sent = (table: string) =>
  backend.requests.filter(
    (request) => request.method === "POST" && request.url.split("?")[0] === `${REST}/${table}`,
  );
const field = (name: string) => screen.findByLabelText(`Monto en Efectivo (${name})`);
const type = async (name: string, text: string) =>
  fireEvent.change(await field(name), { target: { value: text } });
const confirm = () =>
  fireEvent.click(screen.getByRole("button", { name: "Confirmar y Abrir Caja" }));

async function renderForm() {
  const onShiftOpened = vi.fn();
  await renderWithRouter(<OpenShiftForm onShiftOpened={onShiftOpened} />);
  return onShiftOpened;
}

beforeEach(() => {
  backend = installBackend();
  useTerminalStore.setState({ terminalData: terminal, deviceToken: "device-token" });
  useOperatorStore.getState().setOperator({ id: 2, name: "Luis", role: "CASHIER" }, "op-token");
  errorToast = vi.spyOn(toast, "error").mockImplementation(() => "");
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(toast, "info").mockImplementation(() => "");
  for (const kind of ["error", "warn", "info"] as const) {
    vi.spyOn(console, kind).mockImplementation(() => {});
  }
});
afterEach(() => vi.unstubAllGlobals());

describe("opening a shift", () => {
  it("opens with pesos and an added currency, confirming both amounts in the peso format", async () => {
    serve();
    const onShiftOpened = await renderForm();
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
    const onShiftOpened = await renderForm();
    await type("Peso argentino", text);
    confirm();
    await waitFor(() => expect(onShiftOpened).toHaveBeenCalled());
    expect(sent("PosShiftBalance")[0]?.body).toEqual([
      { shift_id: 31, currency_id: 1, opening_amount: cents, expected_amount: cents },
    ]);
  });

  it.each(["-5", "abc", "1,2,3"])("refuses %j for its currency and sends nothing", async (text) => {
    serve();
    await renderForm();
    await type("Peso argentino", text);
    confirm();
    expect(errorToast).toHaveBeenCalledWith("Ingresá un monto válido para ARS (puede ser 0).");
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(sent("PosShift")).toEqual([]);
  });

  it("starts with the first currency when there are no pesos, and it can be removed", async () => {
    serve({ currencies: [USD, EUR] });
    const onShiftOpened = await renderForm();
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

  it.each([
    ["holding its fund: nothing sent", [{ currency_id: 1, amount: 800000 }], null],
    [
      "without a fund: the fund typed is recorded",
      [],
      [{ shift_id: 12, currency_id: 1, opening_amount: 1000, expected_amount: 1000 }],
    ],
  ])("takes over the terminal's open shift %s", async (_, fund, fundSent) => {
    serve({ currencies: [ARS], openShift: 12, fund });
    const onShiftOpened = await renderForm();
    await type("Peso argentino", "10");
    confirm();
    await waitFor(() => expect(onShiftOpened).toHaveBeenCalled());
    expect(sent("PosShift")).toEqual([]);
    expect(sent("PosShiftBalance").map((request) => request.body)).toEqual(
      fundSent ? [fundSent] : [],
    );
    expect(useOperatorStore.getState().shiftId).toBe(12);
    expect(toast.info).toHaveBeenCalledWith(
      "Esta caja ya tenía un turno abierto (#12); se continúa con ese turno.",
    );
  });

  it("sends one shift however quickly the operator submits again", async () => {
    serve();
    const onShiftOpened = await renderForm();
    await type("Peso argentino", "10");
    const form = screen.getByRole("button", { name: "Confirmar y Abrir Caja" }).closest("form");
    fireEvent.submit(form as HTMLFormElement);
    fireEvent.submit(form as HTMLFormElement);
    await waitFor(() => expect(onShiftOpened).toHaveBeenCalledTimes(1));
    expect(sent("PosShift")).toHaveLength(1);
  });

  // A lost answer is looked for before the operator may open again: not found yet, or its
  // look-up failing, the opening stays in doubt on the page, said without "intentá de nuevo".
  const CHECK = "Revisá Control de Turnos antes de repetir.";
  it.each<[string, FakeResponse, FakeResponse, { toast: string } | { notice: string }]>([
    [
      "refuses",
      { status: 400, body: { message: "no", code: "P0001" } },
      { body: [] },
      { toast: "No se pudo abrir la caja. Intentá de nuevo." },
    ],
    [
      "loses the answer of an opening not recorded yet",
      { status: 500, body: { message: "down" } },
      { body: [] },
      { notice: `${NOT_FOUND_YET_MESSAGE} ${CHECK}` },
    ],
    [
      "loses the answer and the look-up",
      { status: 502, body: "<html>" },
      { status: 503, body: { message: "down" } },
      { notice: `${UNCONFIRMED_WRITE_MESSAGE} ${CHECK}` },
    ],
  ])("keeps the page as it was when the backend %s", async (_, insert, lookUp, told) => {
    backend.route("GET", `${REST}/SupportedCurrencies`, { body: [ARS] });
    backend.route("GET", (url) => url.includes("opened_by_operator_id=eq."), lookUp);
    backend.route("GET", (url) => url.startsWith(`${REST}/PosShift?`), { body: [] });
    backend.route("POST", `${REST}/PosShift`, insert);
    const onShiftOpened = await renderForm();
    await type("Peso argentino", "10");
    confirm();
    if ("toast" in told) {
      await waitFor(() => expect(errorToast).toHaveBeenCalledWith(told.toast));
    } else {
      expect(await screen.findByRole("alert")).toHaveTextContent(told.notice);
      expect(errorToast).not.toHaveBeenCalled();
      expect(screen.getByRole("link", { name: "Abrir Control de Turnos" })).toHaveAttribute(
        "href",
        "/dashboard/cash-management",
      );
    }
    expect(onShiftOpened).not.toHaveBeenCalled();
    expect(await field("Peso argentino")).toHaveValue("10");
    expect(useOperatorStore.getState().shiftId).toBeNull();
    expect(sent("PosShift")).toHaveLength(1);
  });

  it("goes on with a shift whose fund is in doubt only once the fund is found, recorded once", async () => {
    const fund = serve({ currencies: [ARS], loseFund: () => true });
    const onShiftOpened = await renderForm();
    await type("Peso argentino", "5000");
    confirm();
    expect(await screen.findByRole("alert")).toHaveTextContent(NOT_FOUND_YET_MESSAGE);
    expect(useOperatorStore.getState().shiftId).toBeNull();

    // Pressed again, the shift opened is taken over and its fund looked for: nothing is sent.
    confirm();
    await waitFor(() => expect(backend.requests.filter(fundReads)).toHaveLength(3));
    await waitFor(() =>
      expect(screen.getByRole("button", { name: "Confirmar y Abrir Caja" })).toBeEnabled(),
    );
    expect(screen.getByRole("alert")).toHaveTextContent(NOT_FOUND_YET_MESSAGE);
    expect(onShiftOpened).not.toHaveBeenCalled();

    fund.land();
    confirm();
    await waitFor(() => expect(onShiftOpened).toHaveBeenCalled());
    expect(toast.info).toHaveBeenCalledWith(
      "Esta caja ya tenía un turno abierto (#31); se continúa con ese turno.",
    );
    expect(useOperatorStore.getState().shiftId).toBe(31);
    expect(sent("PosShift")).toHaveLength(1);
    expect(sent("PosShiftBalance").map((request) => request.body)).toEqual([
      [{ shift_id: 31, currency_id: 1, opening_amount: 500000, expected_amount: 500000 }],
    ]);
  });

  it.each([
    ["it was recorded: the opening goes on, nothing sent", "Ya quedó registrado", 1],
    ["it was not: the fund is sent again", "No se registró: enviar de nuevo", 2],
  ])("takes the operator's word that %s", async (_, decision, funds) => {
    let lose = true;
    serve({ currencies: [ARS], loseFund: () => lose });
    const onShiftOpened = await renderForm();
    await type("Peso argentino", "5000");
    confirm();
    await screen.findByRole("alert");

    lose = false;
    fireEvent.click(screen.getByRole("button", { name: decision }));
    await waitFor(() => expect(onShiftOpened).toHaveBeenCalled());
    expect(sent("PosShift")).toHaveLength(1);
    expect(sent("PosShiftBalance")).toHaveLength(funds);
  });
});
