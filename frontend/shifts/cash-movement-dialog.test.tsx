import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { useOperatorStore } from "@/data/stores/operator-store";
import type { FakeResponse, FetchFake } from "@/test/fetch-fake";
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

function renderDialog(insert: FakeResponse = { status: 201, body: { id: 31 } }) {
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

const sent = () => backend.requests.filter((request) => request.url.startsWith(MOVEMENTS));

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

  it("keeps what was typed when the backend refuses the movement", async () => {
    const { dialog, onOpenChange, fill } = renderDialog({ status: 500, body: { message: "x" } });
    fill("150", "Cambio");
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));

    await waitFor(() =>
      expect(toast.error).toHaveBeenCalledWith(
        "Error al registrar el movimiento. Intentá de nuevo.",
      ),
    );
    expect(onOpenChange).not.toHaveBeenCalled();
    expect(dialog.getByLabelText("Monto")).toHaveValue("150");
    expect(dialog.getByLabelText("Nota / Motivo")).toHaveValue("Cambio");
  });
});
