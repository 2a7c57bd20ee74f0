import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { useOperatorStore } from "@/data/stores/operator-store";
import type { Answer, FakeResponse, FetchFake } from "@/test/fetch-fake";
import { useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import { NOT_FOUND_YET_MESSAGE, UNCONFIRMED_WRITE_MESSAGE } from "@/data/write-once";
import { records } from "@/test/backend-records";
import { cashier, installBackend, REST, renderWithRouter } from "@/test/terminal-app";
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
  vi.spyOn(toast, "warning").mockImplementation(() => "");
  vi.spyOn(console, "error").mockImplementation(() => {});
});

// The insert's answer, and the answers of the movements like it read before it and, after a
// lost answer, looked up (none by default).
async function renderDialog(
  insert: Answer = { status: 201, body: { id: 31 } },
  ...reads: FakeResponse[]
) {
  reads.forEach((read) => backend.routeOnce("GET", MOVEMENTS, read));
  backend.route("GET", MOVEMENTS, { body: [] });
  backend.route("POST", MOVEMENTS, insert);
  const onOpenChange = vi.fn();
  await renderWithRouter(<CashMovementDialog open onOpenChange={onOpenChange} />);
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
    const { dialog, onOpenChange, fill } = await renderDialog();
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
  ])("refuses %s and sends nothing", async (_, shiftId, amount, note, message) => {
    useOperatorStore.getState().setShiftId(shiftId);
    const { dialog, fill } = await renderDialog();
    fill(amount, note);
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));
    expect(toast.error).toHaveBeenCalledWith(message);
    expect(sent()).toEqual([]);
  });

  // A lost answer is looked for before the cashier may confirm again: found, the movement is
  // done; not found yet, or its look-up failing, it stays on the dialog in doubt with its values,
  // the two ways forward and where to check; refused, the failure and the retry.
  const lost = () => {
    throw new TypeError("Failed to fetch");
  };
  // The movement as the backend reads it back: its currency left out, which reads as pesos.
  const recorded = {
    body: [records.cashMovement({ id: 31, shift_id: 8, operator_id: cashier.id, amount: 15000 })],
  };
  const CHECK = "Revisá los movimientos del turno en Control de Turnos antes de repetir.";
  const notice = (dialog: ReturnType<typeof within>) => dialog.queryByRole("alert");
  const confirm = (dialog: ReturnType<typeof within>) =>
    fireEvent.click(dialog.getByRole("button", { name: "Confirmar Ingreso" }));

  beforeEach(() => {
    for (const kind of ["warn", "info"] as const) {
      vi.spyOn(console, kind).mockImplementation(() => {});
    }
  });

  it.each<[string, Answer, FakeResponse[], { toast: string } | { notice: string } | null]>([
    ["refused", { status: 400, body: { code: "P0001", message: "no" } }, [], { toast: RETRY }],
    ["lost and found", lost, [{ body: [] }, recorded], null],
    [
      "lost and not found yet",
      { status: 500, body: { message: "x" } },
      [],
      { notice: `${NOT_FOUND_YET_MESSAGE} ${CHECK}` },
    ],
    [
      "lost, its look-up failing",
      lost,
      [{ body: [] }, { status: 503, body: { message: "down" } }],
      { notice: `${UNCONFIRMED_WRITE_MESSAGE} ${CHECK}` },
    ],
  ])("a movement %s", async (_, insert, reads, told) => {
    const { dialog, onOpenChange, fill } = await renderDialog(insert, ...reads);
    fill("150", "Cambio");
    confirm(dialog);

    if (told === null) {
      await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
      expect(toast.success).toHaveBeenCalledWith("Ingreso registrado correctamente.");
    } else {
      if ("toast" in told) {
        await waitFor(() => expect(toast.error).toHaveBeenCalledWith(told.toast));
        expect(notice(dialog)).toBeNull();
      } else {
        expect(await dialog.findByRole("alert")).toHaveTextContent(told.notice);
        expect(toast.error).not.toHaveBeenCalled();
        expect(dialog.getByRole("link", { name: "Abrir Control de Turnos" })).toHaveAttribute(
          "href",
          "/dashboard/cash-management?shiftId=8",
        );
      }
      expect(onOpenChange).not.toHaveBeenCalled();
      expect(dialog.getByLabelText("Monto")).toHaveValue("150");
      expect(dialog.getByLabelText("Nota / Motivo")).toHaveValue("Cambio");
      expect(dialog.getByRole("button", { name: "Cancelar" })).toBeEnabled();
    }
    expect(sent()).toHaveLength(1);
  });

  it("looks a movement in doubt up on every press, and tells it recorded once it lands", async () => {
    let landed = false;
    backend.route("GET", MOVEMENTS, () => (landed ? recorded : { body: [] }));
    const { dialog, onOpenChange, fill } = await renderDialog(lost);
    fill("150", "Cambio");
    confirm(dialog);
    expect(await dialog.findByRole("alert")).toHaveTextContent(NOT_FOUND_YET_MESSAGE);

    confirm(dialog);
    await waitFor(() =>
      expect(dialog.getByRole("button", { name: "Confirmar Ingreso" })).toBeEnabled(),
    );
    expect(notice(dialog)).toHaveTextContent(NOT_FOUND_YET_MESSAGE);

    landed = true;
    confirm(dialog);
    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    expect(toast.success).toHaveBeenCalledWith("Ingreso registrado correctamente.");
    expect(sent()).toHaveLength(1);
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });

  it.each([
    ["it was recorded: the dialog is done, nothing sent", "Ya quedó registrado", 1, null],
    [
      "it was not: sent again and recorded",
      "No se registró: enviar de nuevo",
      2,
      "Ingreso registrado correctamente.",
    ],
  ])("takes the cashier's word that %s", async (_, decision, inserts, success) => {
    let answer: Answer = lost;
    const { dialog, onOpenChange, fill } = await renderDialog((request) =>
      typeof answer === "function" ? answer(request) : answer,
    );
    fill("150", "Cambio");
    confirm(dialog);
    await dialog.findByRole("alert");

    answer = { status: 201, body: { id: 32 } };
    fireEvent.click(dialog.getByRole("button", { name: decision }));

    await waitFor(() => expect(onOpenChange).toHaveBeenCalledWith(false));
    if (success) expect(toast.success).toHaveBeenCalledWith(success);
    else expect(toast.success).not.toHaveBeenCalled();
    expect(sent()).toHaveLength(inserts);
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });

  it("lets the cashier go once the time limit passes, and tells the outcome when it comes", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"], shouldAdvanceTime: true });
    try {
      const never = () => new Promise<never>(() => {});
      // The read before the send answers; the send and every look-up never do.
      backend.routeOnce("GET", MOVEMENTS, { body: [] });
      backend.route("GET", MOVEMENTS, never);
      const { dialog, onOpenChange, fill } = await renderDialog(never);
      fill("150", "Cambio");
      confirm(dialog);

      const record = dialog.getByRole("button", { name: /Registrando/ });
      expect(dialog.getByRole("button", { name: "Cancelar" })).toBeDisabled();
      fireEvent.keyDown(record, { key: "Escape" });
      expect(onOpenChange).not.toHaveBeenCalled();

      await act(() => vi.advanceTimersByTimeAsync(30_000));
      expect(dialog.getByRole("button", { name: /Verificando/ })).toBeDisabled();
      expect(dialog.getByRole("status")).toHaveTextContent(/aunque salgas/);
      expect(dialog.getByRole("button", { name: "Cancelar" })).toBeEnabled();
      fireEvent.keyDown(record, { key: "Escape" });
      expect(onOpenChange).toHaveBeenCalledWith(false);

      // The look-up gives up too: the movement stays in doubt, told to the cashier who left.
      await act(() => vi.advanceTimersByTimeAsync(30_000));
      await waitFor(() =>
        expect(toast.warning).toHaveBeenCalledWith(`${UNCONFIRMED_WRITE_MESSAGE} ${CHECK}`),
      );
      expect(sent()).toHaveLength(1);
    } finally {
      vi.useRealTimers();
    }
  });
});
