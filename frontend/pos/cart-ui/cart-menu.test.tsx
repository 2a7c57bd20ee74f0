import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { useOperatorStore } from "@/data/stores/operator-store";
import { cashier, REST, serveTerminal, shiftLookupOf, startApp } from "@/test/terminal-app";

const heading = (name: string) => screen.findByRole("heading", { level: 1, name });

beforeAll(() => {
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.releasePointerCapture ??= () => undefined;
  Element.prototype.scrollIntoView ??= () => undefined;
});
afterEach(() => vi.unstubAllGlobals());

// The sales screen of a terminal whose shift 8 is open until the close succeeds, or of one
// that sells without a shift.
async function openSalesScreen(openShift: boolean) {
  let closed = !openShift;
  const backend = serveTerminal({ shiftLookup: shiftLookupOf(8, () => closed) });
  backend.route("POST", `${REST}/rpc/get_shift_active_currencies`, {
    body: [{ id: 1, name: "ARS" }],
  });
  backend.route("POST", `${REST}/rpc/close_pos_shift`, () => {
    closed = true;
    return { body: null };
  });
  const { router } = await startApp("/dashboard/pos", cashier);
  await heading("Punto de Venta");
  const user = userEvent.setup();
  await user.click(screen.getByRole("button", { name: "Más opciones" }));
  const menuElement = await screen.findByRole("menu");
  return { router, user, menu: within(menuElement), menuElement, backend };
}

describe("the order panel's menu", () => {
  it.each([
    ["with an open shift", true, []],
    [
      "without a shift, leaving only the stock movement and the order's own tools",
      false,
      ["Ingreso / Retiro de dinero", "Cierre de Caja (Arqueo)"],
    ],
  ])("lists its tools in order %s", async (_, openShift, disabled) => {
    const { menu, menuElement } = await openSalesScreen(openShift);
    const entries = [...menuElement.querySelectorAll("[role=menuitem], [role=separator]")];
    expect(entries.map((entry) => entry.textContent || entry.getAttribute("role"))).toEqual([
      "Pausar orden",
      "separator",
      "Ingreso / Retiro de dinero",
      "Ingreso / Desperdicio de stock",
      "Descuento / Recargo",
      "Cierre de Caja (Arqueo)",
    ]);
    expect(
      menu
        .getAllByRole("menuitem")
        .filter((entry) => entry.getAttribute("aria-disabled") === "true")
        .map((entry) => entry.textContent),
    ).toEqual(disabled);
  });

  it.each([
    ["Ingreso / Retiro de dinero", "Movimiento de Dinero"],
    ["Ingreso / Desperdicio de stock", "Movimiento de Stock"],
  ])("opens %s as its dialog", async (entry, title) => {
    const { user, menu } = await openSalesScreen(true);
    await user.click(menu.getByRole("menuitem", { name: entry }));
    expect(await screen.findByRole("dialog", { name: title })).toBeInTheDocument();
  });

  it("closes the shift by a blind count and goes on to open the next one, still signed in", async () => {
    vi.spyOn(toast, "success").mockImplementation(() => "");
    const { router, user, menu, backend } = await openSalesScreen(true);
    await user.click(menu.getByRole("menuitem", { name: "Cierre de Caja (Arqueo)" }));
    const dialog = within(await screen.findByRole("dialog"));
    await user.type(await dialog.findByLabelText("Efectivo contado (ARS)"), "1500");
    await user.click(dialog.getByRole("button", { name: "Cerrar y Salir" }));

    await waitFor(() => expect(router.state.location.pathname).toBe("/dashboard/open-shift"));
    expect(await heading("Apertura de Caja")).toBeInTheDocument();
    const close = backend.requests.find((request) => request.url.endsWith("close_pos_shift"));
    expect(close?.body).toEqual({
      p_shift_id: 8,
      p_counted_balances: [{ currency_id: 1, counted_amount: 150000 }],
      p_operator_id: cashier.id,
    });
    expect(useOperatorStore.getState()).toMatchObject({ shiftId: null, currentOperator: cashier });
  });
});
