// Money in the drawer recorded once, whatever the network and the clocks do to it: a cash
// movement whose answer is lost after the backend recorded it is found and told as recorded; one
// recorded only after its look-up is told as not found yet, looked for again on every press and
// told as recorded once it lands; one whose look-up fails is found on the next press; with the
// backend's clock minutes off, an opening fund, a movement and a close are each found once. A
// shift whose opening fund is recorded late goes on only once the fund is found, recorded once.
// A close lost on the way while the back office force-closes the shift is told as a close made
// elsewhere, with the count left on screen to be noted, and then as the close it is; one counting
// nothing, read back with its count empty, is told closed. Past the time limit a dialog whose
// write never answers can be left, and its outcome is told later.
import type { Page, Route } from "playwright-core";
import { describe, expect, it } from "vitest";
import { closeShift } from "@/data/shifts/service";
import type { Backend } from "../backend/server";
import { connect } from "../backend/testing";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { type BrowserJourney, useBrowserJourney } from "./chromium";
import { signIn, signInAndOpenShift } from "./sign-in";

const CAJA_1 = { id: 1, code: "123456" };
const CAJA_2 = { code: "654321" };
const CASHIER = { id: 2, pin: "5678" };
const CASHIER_PIN = CASHIER.pin;
const ADMIN_PIN = "1234";
const COUNT_DIALOG = "Cierre de Caja — Arqueo Ciego";
const MOVEMENTS = "/rest/v1/PosCashMovement";
const BALANCES = "/rest/v1/PosShiftBalance";
const NOT_FOUND_YET = /todavía no aparece registrado/;
const UNCONFIRMED = /No se pudo confirmar si se registró/;

// How many requests of a method reached a path of the backend.
const sentTo = (backend: Backend, method: string, path: string) =>
  backend.requests.filter((request) => request.method === method && request.path === path).length;

// The request as it left the page, sent to the backend from here.
async function sendCopy(backend: Backend, route: Route): Promise<Response> {
  const request = route.request();
  const url = new URL(request.url());
  return fetch(backend.url + url.pathname + url.search, {
    method: request.method(),
    headers: await request.allHeaders(),
    body: request.postData(),
  });
}

const openShiftOf = (backend: Backend) =>
  Number(
    backend.db
      .read("PosShift")
      .find((row) => row.terminal_id === CAJA_1.id && row.status === "OPEN")?.id,
  );

// The cashier of Caja 1, which sells only in a shift, opens one with $5.000 and reaches the
// sales screen (on the page given, or a new one).
async function openShift(journey: BrowserJourney, page?: Page) {
  const opened = page ?? (await journey.openPage());
  await opened.goto(journey.frontend.url);
  await signInAndOpenShift(opened, { code: CAJA_1.code, pin: CASHIER_PIN });
  return { page: opened, shiftId: openShiftOf(journey.backend) };
}

const fromMenu = async (page: Page, item: string) => {
  await page.getByRole("button", { name: "Más opciones" }).click();
  await page.getByRole("menuitem", { name: item }).click();
};

// "Movimiento de Dinero" filled with a pay-in of $1.000, and its confirm button.
async function payIn(page: Page) {
  await fromMenu(page, "Ingreso / Retiro de dinero");
  const dialog = page.getByRole("dialog", { name: "Movimiento de Dinero" });
  await dialog.getByLabel("Monto").fill("1000");
  await dialog.getByLabel("Nota / Motivo").fill("Cambio");
  return { dialog, confirm: dialog.getByRole("button", { name: "Confirmar Ingreso" }) };
}

describe.skipIf(buildUsesConfiguredBackend())("money in the drawer recorded once", () => {
  const journey = useBrowserJourney();

  it("finds a pay-in whose answer was lost after the backend recorded it: told as recorded, one row", async () => {
    const { page, shiftId } = await openShift(journey);
    // The insert reaches the backend; its answer is lost on the way back.
    await page.route("**/rest/v1/PosCashMovement?**", async (route) => {
      if (route.request().method() !== "POST") return route.fallback();
      await sendCopy(journey.backend, route);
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
    const { page, shiftId } = await openShift(journey);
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
  it("tells a pay-in recorded only after its look-up as not found yet, sends nothing on the next press, and tells it recorded once it lands: one row", async () => {
    const { page, shiftId } = await openShift(journey);
    const held = journey.backend.holdPastTimeout(
      (method, path) => method === "POST" && path === MOVEMENTS,
    );
    const { dialog, confirm } = await payIn(page);
    await confirm.click();
    await held.answered;

    await dialog.getByText(NOT_FOUND_YET).waitFor();
    expect(await page.getByText(/Intentá de nuevo/).count()).toBe(0);
    expect(await dialog.getByLabel("Monto").inputValue()).toBe("1000");
    expect(await dialog.getByRole("button", { name: "Cancelar" }).isEnabled()).toBe(true);
    expect(await dialog.getByRole("link", { name: "Abrir Control de Turnos" }).count()).toBe(1);

    // Pressed again: looked for, not there yet, nothing sent.
    const lookUps = sentTo(journey.backend, "GET", MOVEMENTS);
    await confirm.click();
    await expect.poll(() => sentTo(journey.backend, "GET", MOVEMENTS)).toBe(lookUps + 1);
    await expect.poll(() => confirm.isEnabled()).toBe(true);
    await dialog.getByText(NOT_FOUND_YET).waitFor();
    expect(sentTo(journey.backend, "POST", MOVEMENTS)).toBe(1);

    held.land();
    await confirm.click();
    await page.getByText("Ingreso registrado correctamente.").waitFor();
    await dialog.waitFor({ state: "detached" });
    expect(sentTo(journey.backend, "POST", MOVEMENTS)).toBe(1);
    expect(
      journey.backend.rows("PosCashMovement").filter((row) => row.shift_id === shiftId),
    ).toEqual([expect.objectContaining({ type: "PAY_IN", amount: 100000, concept: "Cambio" })]);
  });

  it("keeps a pay-in in doubt while its look-up fails, and finds it recorded on the next press: one row", async () => {
    const { page, shiftId } = await openShift(journey);
    // The insert is recorded and its answer lost; the reads after it fail until the network is back.
    let down = false;
    await page.route(`**${MOVEMENTS}?**`, async (route) => {
      if (route.request().method() === "POST") {
        await sendCopy(journey.backend, route);
        down = true;
      }
      if (down) return route.abort("connectionreset");
      return route.fallback();
    });
    const { dialog, confirm } = await payIn(page);
    await confirm.click();

    await dialog.getByText(UNCONFIRMED).waitFor();
    expect(await dialog.getByLabel("Nota / Motivo").inputValue()).toBe("Cambio");

    down = false;
    await confirm.click();
    await page.getByText("Ingreso registrado correctamente.").waitFor();
    expect(sentTo(journey.backend, "POST", MOVEMENTS)).toBe(1);
    expect(
      journey.backend.rows("PosCashMovement").filter((row) => row.shift_id === shiftId),
    ).toHaveLength(1);
  });

  it("finds an opening fund, a pay-in and a close whose answers were lost while the backend's clock runs five minutes behind: each recorded once", async () => {
    journey.backend.setClockOffset(-5 * 60_000);
    try {
      const page = await journey.openPage();
      for (const path of [
        `**${BALANCES}?**`,
        `**${MOVEMENTS}?**`,
        "**/rest/v1/rpc/close_pos_shift",
      ]) {
        await page.route(path, async (route) => {
          if (route.request().method() !== "POST") return route.fallback();
          await sendCopy(journey.backend, route);
          await route.abort("connectionreset");
        });
      }
      const { shiftId } = await openShift(journey, page);
      expect(
        journey.backend.rows("PosShiftBalance").filter((row) => row.shift_id === shiftId),
      ).toEqual([expect.objectContaining({ currency_id: 1, opening_amount: 500000 })]);

      const { confirm } = await payIn(page);
      await confirm.click();
      await page.getByText("Ingreso registrado correctamente.").waitFor();
      expect(
        journey.backend.rows("PosCashMovement").filter((row) => row.shift_id === shiftId),
      ).toHaveLength(1);

      await fromMenu(page, "Cierre de Caja (Arqueo)");
      const count = page.getByRole("dialog", { name: COUNT_DIALOG });
      await count.getByLabel("Efectivo contado (ARS)").fill("6000");
      await count.getByRole("button", { name: "Cerrar y Salir" }).click();
      await page.getByText("Caja cerrada. ¡Buen trabajo!").waitFor();
      await page.getByRole("heading", { name: "Apertura de Caja" }).waitFor();
      expect(sentTo(journey.backend, "POST", "/rest/v1/rpc/close_pos_shift")).toBe(1);
      expect(journey.backend.rows("PosShift").find((row) => row.id === shiftId)).toMatchObject({
        status: "CLOSED",
        closed_by_operator_id: CASHIER.id,
      });
    } finally {
      journey.backend.setClockOffset(0);
    }
  });

  it("goes on with a shift whose fund is recorded only after its look-up once the fund is found, recorded once, never without it", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_1.code, pin: CASHIER_PIN, heading: "Apertura de Caja" });
    const held = journey.backend.holdPastTimeout(
      (method, path) => method === "POST" && path === BALANCES,
    );
    await page.locator("#opening-1").fill("5000");
    const confirm = page.getByRole("button", { name: "Confirmar y Abrir Caja" });
    await confirm.click();
    await held.answered;
    await page.getByText(NOT_FOUND_YET).waitFor();
    const shiftId = openShiftOf(journey.backend);
    const fund = () =>
      journey.backend.rows("PosShiftBalance").filter((row) => row.shift_id === shiftId);
    expect(fund()).toEqual([]);

    // Pressed again: the shift just opened is taken over, its fund looked for, nothing sent.
    const reads = sentTo(journey.backend, "GET", BALANCES);
    await confirm.click();
    await expect.poll(() => sentTo(journey.backend, "GET", BALANCES)).toBe(reads + 1);
    await expect.poll(() => confirm.isEnabled()).toBe(true);
    await page.getByText(NOT_FOUND_YET).waitFor();
    expect(await page.getByRole("heading", { name: "Apertura de Caja" }).count()).toBe(1);
    expect(sentTo(journey.backend, "POST", BALANCES)).toBe(1);
    expect(sentTo(journey.backend, "POST", "/rest/v1/PosShift")).toBe(1);

    held.land();
    await confirm.click();
    await page
      .getByText(
        `Esta caja ya tenía un turno abierto (#${String(shiftId)}); se continúa con ese turno.`,
      )
      .waitFor();
    await page.getByRole("heading", { name: "Punto de Venta" }).waitFor();
    expect(fund()).toEqual([expect.objectContaining({ currency_id: 1, opening_amount: 500000 })]);
    expect(sentTo(journey.backend, "POST", BALANCES)).toBe(1);
  });

  it("lets the cashier leave a movement and a close that never answer once the time limit passes, and tells the movement's outcome later", async () => {
    const page = await journey.openPage();
    await page.clock.install();
    await openShift(journey, page);
    // From the first write on, nothing of the movements answers, nor does the close.
    const unanswered: Route[] = [];
    let sent = false;
    await page.route(`**${MOVEMENTS}?**`, async (route) => {
      if (route.request().method() === "POST") sent = true;
      if (!sent) return route.fallback();
      unanswered.push(route);
    });
    await page.route("**/rest/v1/rpc/close_pos_shift", (route) => {
      unanswered.push(route);
    });
    try {
      const { dialog, confirm } = await payIn(page);
      await confirm.click();
      await dialog.getByRole("button", { name: "Registrando..." }).waitFor();
      expect(await dialog.getByRole("button", { name: "Cancelar" }).isDisabled()).toBe(true);
      await page.keyboard.press("Escape");
      expect(await dialog.isVisible()).toBe(true);

      await page.clock.runFor(30_000);
      await dialog.getByRole("button", { name: "Verificando..." }).waitFor();
      await dialog.getByText(/se está verificando si quedó registrado/).waitFor();
      await page.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached" });
      // The look-up's own time limit passes: the movement is in doubt, told where the cashier is.
      await page.clock.runFor(30_000);
      await page.getByText(UNCONFIRMED).waitFor();

      await fromMenu(page, "Cierre de Caja (Arqueo)");
      const count = page.getByRole("dialog", { name: COUNT_DIALOG });
      await count.getByLabel("Efectivo contado (ARS)").fill("5000");
      await count.getByRole("button", { name: "Cerrar y Salir" }).click();
      await count.getByRole("button", { name: "Cerrando..." }).waitFor();
      expect(await count.getByRole("button", { name: "Cancelar" }).isDisabled()).toBe(true);
      await page.clock.runFor(30_000);
      await count.getByRole("button", { name: "Cancelar" }).click();
      await count.waitFor({ state: "detached" });
      await page.getByRole("heading", { name: "Punto de Venta" }).waitFor();
    } finally {
      await Promise.all(unanswered.map((route) => route.abort().catch(() => undefined)));
    }
  });
});

describe.skipIf(buildUsesConfiguredBackend())(
  "a close read back in the backend's leanest form",
  () => {
    const journey = useBrowserJourney({ sparse: true });

    it("tells a close counting nothing, whose answer is lost and which reads back with its count empty, as closed, once", async () => {
      const { page, shiftId } = await openShift(journey);
      await page.route("**/rest/v1/rpc/close_pos_shift", async (route) => {
        await sendCopy(journey.backend, route);
        await route.abort("connectionreset");
      });
      await fromMenu(page, "Cierre de Caja (Arqueo)");
      const count = page.getByRole("dialog", { name: COUNT_DIALOG });
      await count.getByLabel("Efectivo contado (ARS)").waitFor();
      await count.getByRole("button", { name: "Cerrar y Salir" }).click();

      await page.getByText("Caja cerrada. ¡Buen trabajo!").waitFor();
      await page.getByRole("heading", { name: "Apertura de Caja" }).waitFor();
      expect(await page.getByText(/cerrada desde otro lugar/).count()).toBe(0);
      expect(sentTo(journey.backend, "POST", "/rest/v1/rpc/close_pos_shift")).toBe(1);
      expect(journey.backend.rows("PosShift").find((row) => row.id === shiftId)).toMatchObject({
        status: "CLOSED",
        closed_by_operator_id: CASHIER.id,
      });
      expect(
        journey.backend.rows("PosShiftBalance").filter((row) => row.shift_id === shiftId),
      ).toEqual([expect.objectContaining({ currency_id: 1, counted_amount: 0 })]);
    });
  },
);
