// The terminal session in Chromium against the test backend: pairing, PIN login and the role
// split, locking, the shift rule and a shift closed elsewhere before it is counted, and the
// watchdog that unpairs a terminal the backend turned off. Settings live in the shell's settings file (through a bridge stand-in) or, without a
// bridge, in browser storage.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { closeShift } from "@/data/shifts/service";
import { connect } from "../backend/testing";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import { shellStandIn } from "./shell-stand-in";
import { pairTerminal, signIn, signInAndOpenShift, typePin } from "./sign-in";

const CAJA_1 = { id: 1, code: "123456", name: "Caja 1" };
const CAJA_2 = { id: 2, code: "654321", name: "Caja 2" };
const ADMIN_PIN = "1234";
const CASHIER_PIN = "5678";

const DISCONNECTED =
  "La terminal se ha desconectado o desactivado en el servidor. Desvinculando localmente...";
const NOT_FOUND = "Terminal no encontrada o sin acceso. Desvinculando localmente...";

function pinPad(page: Page, terminalName: string) {
  return page.getByText(`Iniciar sesion en ${terminalName}`);
}

// The watchdog's read of the terminal row, answered.
function watchdogCheck(page: Page): Promise<unknown> {
  return page.waitForResponse((response) =>
    response.url().includes("/rest/v1/Terminal?select=is_active"),
  );
}

// A build for a configured backend would send the journeys off loopback.
describe.skipIf(buildUsesConfiguredBackend())("the terminal session in the browser", () => {
  const journey = useBrowserJourney();

  function terminalRow(id: number) {
    const row = journey.backend.db.read("Terminal").find((candidate) => candidate.id === id);
    if (!row) throw new Error(`no terminal ${id}`);
    return row;
  }

  function pairedTerminal(terminal: { id: number; name: string }) {
    return {
      deviceToken: terminalRow(terminal.id).device_token,
      terminalData: { id: terminal.id, name: terminal.name, businessId: 1, branchId: 1, shopId: 1 },
    };
  }

  it("pairs through the settings file, refuses a wrong PIN, sends a cashier to the point of sale and, after locking, an admin to the business home", async () => {
    const page = await journey.openPage({});
    await page.goto(journey.frontend.url);
    await page.getByText("Vincular Caja").waitFor();

    await pairTerminal(page, CAJA_2.code);
    await pinPad(page, CAJA_2.name).waitFor();
    const paired = pairedTerminal(CAJA_2);
    expect(typeof paired.deviceToken).toBe("string");
    expect((await shellStandIn(page)).saved).toEqual(paired);

    await typePin(page, "9999");
    await page.getByRole("alert").getByText("PIN incorrecto").waitFor();
    expect(
      await page
        .getByTestId("pin-dot")
        .evaluateAll((dots) => dots.map((dot) => dot.dataset.filled)),
    ).toEqual(["false", "false", "false", "false"]);

    await typePin(page, CASHIER_PIN);
    await page.waitForURL("**/dashboard/pos");
    await page.getByRole("heading", { name: "Punto de Venta" }).waitFor();
    await page.getByText("Carlos Cajero (Cashier)").waitFor();
    // The login went out with the device token the pairing stored.
    const login = journey.backend.requests.find(
      (request) => request.path === "/functions/v1/login-operator",
    );
    expect(login?.headers.authorization).toBe(`Bearer ${String(paired.deviceToken)}`);

    await page.getByRole("button", { name: "Bloquear Caja" }).click();
    await pinPad(page, CAJA_2.name).waitFor();
    await typePin(page, ADMIN_PIN);
    await page.waitForURL((url) => url.pathname === "/dashboard" || url.pathname === "/dashboard/");
    await page.getByRole("heading", { name: "Resumen del Negocio" }).waitFor();
    await page.getByText("Ana Administradora (Admin)").waitFor();
  });

  it("sends a cashier of a terminal that requires a cash shift to open one; the pairing outlives a reload in browser storage until the backend drops the terminal", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_1.code, pin: CASHIER_PIN, heading: "Apertura de Caja" });
    await page.waitForURL("**/dashboard/open-shift");
    const stored = () =>
      page.evaluate(() => ({
        deviceToken: JSON.parse(localStorage.getItem("deviceToken") ?? "null") as unknown,
        terminalData: JSON.parse(localStorage.getItem("terminalData") ?? "null") as unknown,
      }));
    expect(await stored()).toEqual(pairedTerminal(CAJA_1));

    // A restart remembers the pairing but no operator; the watchdog's first check runs at
    // once and finds the terminal in order.
    const firstCheck = watchdogCheck(page);
    await page.goto(journey.frontend.url);
    await pinPad(page, CAJA_1.name).waitFor();
    await firstCheck;

    journey.backend.db.update("Terminal", terminalRow(CAJA_1.id), { device_token: null });
    await page.reload();
    await page.getByText("Vincular Caja").waitFor();
    await page.getByText(NOT_FOUND).waitFor();
    expect(await stored()).toEqual({ deviceToken: null, terminalData: null });
  });

  it("tells a cashier who counts a shift the back office has force-closed meanwhile that it is already closed, and keeps the count", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signInAndOpenShift(page, { code: CAJA_1.code, pin: CASHIER_PIN });
    const shift = journey.backend.db
      .read("PosShift")
      .find((row) => row.terminal_id === CAJA_1.id && row.status === "OPEN");

    await page.getByRole("button", { name: "Más opciones" }).click();
    await page.getByRole("menuitem", { name: "Cierre de Caja (Arqueo)" }).click();
    const counted = page.getByLabel("Efectivo contado (ARS)");
    await counted.fill("5200");
    // An administrator force-closes it from "Cajas y Turnos" at Caja 2, as that screen does.
    const admin = await connect(journey.backend, CAJA_2.code, ADMIN_PIN);
    await closeShift(admin.client, {
      shiftId: Number(shift?.id),
      countedBalances: [],
      operatorId: null,
    });

    await page.getByRole("button", { name: "Cerrar y Salir" }).click();
    await page.getByText("Error al cerrar la caja. Intentá de nuevo.").waitFor();
    await page.getByText("El turno ya está cerrado").waitFor();
    expect(await page.getByText("Caja cerrada. ¡Buen trabajo!").count()).toBe(0);
    await page.getByRole("dialog", { name: "Cierre de Caja — Arqueo Ciego" }).waitFor();
    expect(await counted.inputValue()).toBe("5200");
  });

  it.each([
    { change: "turned inactive", patch: { is_active: false }, toast: NOT_FOUND },
    { change: "set offline", patch: { status: "OFFLINE" }, toast: DISCONNECTED },
  ])(
    "unpairs a terminal while a cashier sells, a minute after the backend $change it, and forgets its sale",
    async ({ patch, toast }) => {
      const page = await journey.openPage({});
      await page.clock.install();
      await page.goto(journey.frontend.url);
      const firstCheck = watchdogCheck(page);
      await signIn(page, { code: CAJA_2.code, pin: CASHIER_PIN, heading: "Punto de Venta" });
      await firstCheck;
      await page.getByRole("button", { name: /Agua Mineral 1,5 L/ }).click();
      await expect.poll(() => page.getByTestId("total").textContent()).toBe("$900");

      journey.backend.db.update("Terminal", terminalRow(CAJA_2.id), patch);
      await page.clock.fastForward(60_000);
      await page.getByText("Vincular Caja").waitFor();
      await page.getByText(toast).waitFor();
      expect((await shellStandIn(page)).saved).toEqual({});
      // The terminal's sale goes with its pairing: the next terminal paired here starts empty.
      const sale = await page.evaluate(
        () => JSON.parse(localStorage.getItem("supermercado-pos-store") ?? "{}").state,
      );
      expect(sale).toMatchObject({ cart: {}, pendingOrders: [], completedOrder: null });
    },
  );
});
