// Money in the drawer recorded once, whatever the network does to it: a cash movement whose
// answer is lost after the backend recorded it is found and told as recorded, with one row; a
// close lost on the way while the back office force-closes the shift is told as a close made
// elsewhere, with the count left on screen to be noted, and then as the close it is.
import type { Page, Route } from "playwright-core";
import { describe, expect, it } from "vitest";
import { closeShift } from "@/data/shifts/service";
import { connect } from "../backend/testing";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import { signInAndOpenShift } from "./sign-in";

const CAJA_1 = { id: 1, code: "123456" };
const CAJA_2 = { code: "654321" };
const CASHIER_PIN = "5678";
const ADMIN_PIN = "1234";
const COUNT_DIALOG = "Cierre de Caja — Arqueo Ciego";

describe.skipIf(buildUsesConfiguredBackend())("money in the drawer recorded once", () => {
  const journey = useBrowserJourney();

  // The cashier of Caja 1, which sells only in a shift, opens one and reaches the sales screen.
  const openShift = async (): Promise<{ page: Page; shiftId: number }> => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signInAndOpenShift(page, { code: CAJA_1.code, pin: CASHIER_PIN });
    const shift = journey.backend.db
      .read("PosShift")
      .find((row) => row.terminal_id === CAJA_1.id && row.status === "OPEN");
    return { page, shiftId: Number(shift?.id) };
  };

  const fromMenu = async (page: Page, item: string) => {
    await page.getByRole("button", { name: "Más opciones" }).click();
    await page.getByRole("menuitem", { name: item }).click();
  };

  // The request as it left the page, sent to the backend from here.
  const sendCopy = async (route: Route): Promise<Response> => {
    const request = route.request();
    const url = new URL(request.url());
    return fetch(journey.backend.url + url.pathname + url.search, {
      method: request.method(),
      headers: await request.allHeaders(),
      body: request.postData(),
    });
  };

  it("finds a pay-in whose answer was lost after the backend recorded it: told as recorded, one row", async () => {
    const { page, shiftId } = await openShift();
    // The insert reaches the backend; its answer is lost on the way back.
    await page.route("**/rest/v1/PosCashMovement?**", async (route) => {
      if (route.request().method() !== "POST") return route.fallback();
      await sendCopy(route);
      await route.abort("connectionreset");
    });

    await fromMenu(page, "Ingreso / Retiro de dinero");
    const dialog = page.getByRole("dialog", { name: "Movimiento de Dinero" });
    await dialog.getByLabel("Monto").fill("1000");
    await dialog.getByLabel("Nota / Motivo").fill("Cambio");
    await dialog.getByRole("button", { name: "Confirmar Ingreso" }).click();

    await page.getByText("Ingreso registrado correctamente.").waitFor();
    await dialog.waitFor({ state: "detached" });
    expect(await page.getByText(/Error al registrar el movimiento/).count()).toBe(0);
    expect(
      journey.backend.rows("PosCashMovement").filter((row) => row.shift_id === shiftId),
    ).toEqual([expect.objectContaining({ type: "PAY_IN", amount: 100000, concept: "Cambio" })]);
  });

  it("tells a close lost on the way while the back office force-closed the shift that the count was not recorded, and keeps it", async () => {
    const { page, shiftId } = await openShift();
    await fromMenu(page, "Cierre de Caja (Arqueo)");
    const dialog = page.getByRole("dialog", { name: COUNT_DIALOG });
    const counted = dialog.getByLabel("Efectivo contado (ARS)");
    await counted.fill("5200");

    // The close never reaches the backend; meanwhile an administrator force-closes the shift
    // from "Cajas y Turnos" at Caja 2, as that screen does.
    const admin = await connect(journey.backend, CAJA_2.code, ADMIN_PIN);
    await page.route("**/rest/v1/rpc/close_pos_shift", async (route) => {
      await closeShift(admin.client, { shiftId, countedBalances: [], operatorId: null });
      await route.abort("connectionreset");
    });
    await dialog.getByRole("button", { name: "Cerrar y Salir" }).click();

    await dialog
      .getByText("La caja ya fue cerrada desde otro lugar: tu conteo no quedó registrado.")
      .waitFor();
    expect(await counted.inputValue()).toBe("5200");
    expect(await dialog.getByRole("button", { name: "Cerrar y Salir" }).isDisabled()).toBe(true);
    expect(await page.getByText("Caja cerrada. ¡Buen trabajo!").count()).toBe(0);
    const shift = journey.backend.rows("PosShift").find((row) => row.id === shiftId);
    expect(shift).toMatchObject({ status: "CLOSED", closed_by_operator_id: null });
    expect(
      journey.backend.rows("PosShiftBalance").filter((row) => row.shift_id === shiftId),
    ).toEqual([expect.objectContaining({ currency_id: 1, counted_amount: 0 })]);

    // The count noted, the cashier dismisses the dialog: the shift is closed, the next is opened.
    await page.keyboard.press("Escape");
    await page.getByRole("heading", { name: "Apertura de Caja" }).waitFor();
  });
});
