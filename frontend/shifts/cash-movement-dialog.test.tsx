import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { useOperatorStore } from "@/data/stores/operator-store";
import type { Answer, FakeResponse, FetchFake } from "@/test/fetch-fake";
import { cashier, installBackend, REST, renderWithQueries } from "@/test/terminal-app";
import { CashMovementDialog } from "./cash-movement-dialog";

const MOVEMENTS = `${REST}/PosCashMovement`;
let backend: FetchFake;

beforeAll(() => {
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.releasePointerCapture ??= () => undefined;
  Element.prototype.scrollIntoView ??= () => undefined;
});

beforeEach(() => {
  backend = installBackend();
  backend.route("GET", (url) => url.startsWith(`${REST}/SupportedCurrencies?`), {
    body: [
      { id: 1, name: "ARS" },
      { id: 2, name: "USD" },
    ],
  });
  useOperatorStore.getState().setOperator(cashier, "op-token");
  useOperatorStore.getState().setShiftId(8);
  vi.spyOn(toast, "error").mockImplementation(() => "");
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(console, "error").mockImplementation(() => {});
});

// The insert's answer, and the answers of the movements like it read before it and, after a
// lost answer, looked up (none by default).
function renderDialog(
  insert: Answer = { status: 201, body: { id: 31 } },
  ...reads: FakeResponse[]
) {
  reads.forEach((read) => backend.routeOnce("GET", MOVEMENTS, read));
  backend.route("GET", MOVEMENTS, { body: [] });
  backend.route("POST", MOVEMENTS, insert);
  const onOpenChange = vi.fn();
  renderWithQueries(<CashMovementDialog open onOpenChange={onOpenChange} />);
  const dialog = within(screen.getByRole("dialog", { name: "Movimiento de Dinero" }));
  const fill = (amount: string, note: string) => {
    fireEvent.change(dialog.getByLabelText("Monto"), { target: { value: amount } });
    fireEvent.change(dialog.getByLabelText("Nota / Motivo"), { target: { value: note } });
  };
  return { dialog, onOpenChange, fill };
}

const RETRY = "Error al registrar el movimiento. Intentá de nuevo.";
const sent = () =>
  backend.requests.filter(
    (request) => request.method === "POST" && request.url.startsWith(MOVEMENTS),
  );

describe("the sales screen's cash movement", () => {
  it("records a pay-out of the open shift in the chosen currency, in cents", async () => {
    const user = userEvent.setup();
    const { dialog, onOpenChange, fill } = renderDialog();
    await user.click(dialog.getByRole("combobox", { name: "Tipo de movimiento" }));
    await user.click(await screen.findByRole("option", { name: "Retiro de dinero" }));
    await user.click(dialog.getByRole("combobox", { name: "Moneda" }));
    await user.click(await screen.findByRole("option", { name: "USD" }));
    fill("1234.5", "  Pago a proveedor ");

    // Enter in the note confirms.
    fireEvent.submit(dialog.getByLabelText("Nota / Motivo"));

    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(sent()).toHaveLength(1);
    expect(sent()[0]?.body).toMatchObject({
      shift_id: 8,
      operator_id: cashier.id,
      user_id: null,
      type: "PAY_OUT",
      amount: 123450,
      currency_id: 2,
      concept: "Pago a proveedor",
    });
    expect(toast.success).toHaveBeenCalledWith("Retiro registrado correctamente.");
  });

  it.each([
    ["no open shift", null, "150", "Cambio", "No hay turno activo."],
    ["an amount of 0", 8, "0", "Cambio", "Ingresá un monto mayor a cero."],
    ["an unreadable amount", 8, "1,2,3", "Cambio", "Ingresá un monto mayor a cero."],
    ["a blank note", 8, "150", "   ", "Ingresá un concepto para el movimiento."],
  ])("refuses %s and sends nothing", (_, shiftId, amount, note, message) => {
    useOperatorStore.getState().setShiftId(shiftId);
    const { dialog, fill } = renderDialog();
    fill(amount, note);
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));
    expect(toast.error).toHaveBeenCalledWith(message);
    expect(sent()).toEqual([]);
  });

  // A lost answer is looked for before the cashier may confirm again: found, the movement is
  // done; not found, the failure and the retry; the look-up failing, in doubt, with the form
  // kept and where to check said.
  const lost = () => {
    throw new TypeError("Failed to fetch");
  };
  const recorded = { body: [{ id: 31, created_at: new Date().toISOString() }] };
  it.each<[string, Answer, FakeResponse[], string | null]>([
    ["refused", { status: 400, body: { code: "P0001", message: "no" } }, [], RETRY],
    ["lost and found", lost, [{ body: [] }, recorded], null],
    ["lost and not found", { status: 500, body: { message: "x" } }, [], RETRY],
    [
      "lost, its look-up failing",
      lost,
      [{ body: [] }, { status: 503, body: { message: "down" } }],
      "No se pudo confirmar si se registró: puede haberse registrado. " +
        "Revisá Movimientos antes de repetir.",
    ],
  ])("a movement %s", async (_, insert, reads, failure) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    vi.spyOn(console, "info").mockImplementation(() => {});
    const { dialog, onOpenChange, fill } = renderDialog(insert, ...reads);
    fill("150", "Cambio");
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));

    if (failure === null) {
      await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
      expect(toast.success).toHaveBeenCalledWith("Ingreso registrado correctamente.");
    } else {
      await waitFor(() => expect(toast.error).toHaveBeenCalledWith(failure));
      expect(onOpenChange).not.toHaveBeenCalled();
      expect(dialog.getByLabelText("Monto")).toHaveValue("150");
      expect(dialog.getByLabelText("Nota / Motivo")).toHaveValue("Cambio");
    }
    expect(sent()).toHaveLength(1);
  });
});
