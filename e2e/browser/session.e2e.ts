// The terminal session in Chromium against the test backend: pairing, PIN login and the role
// split, locking, the shift rule, and the watchdog that unpairs a terminal the backend turned
// off. Settings live in the shell's settings file (through a bridge stand-in) or, without a
// bridge, in browser storage.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { type Backend, startBackend } from "../backend/server";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { launchChromium, newJourneyContext } from "./chromium";
import { type FrontendServer, serveFrontend } from "./frontend-server";
import { shellStandIn } from "./shell-stand-in";

const CAJA_1 = { id: 1, code: "123456", name: "Caja 1" };
const CAJA_2 = { id: 2, code: "654321", name: "Caja 2" };
const ADMIN_PIN = "1234";
const CASHIER_PIN = "5678";

const DISCONNECTED =
  "La terminal se ha desconectado o desactivado en el servidor. Desvinculando localmente...";
const NOT_FOUND = "Terminal no encontrada o sin acceso. Desvinculando localmente...";

let browser: Browser;
let frontend: FrontendServer;
let backend: Backend;
let context: BrowserContext | undefined;

async function openPage(shellSettings?: Record<string, unknown>): Promise<Page> {
  context = await newJourneyContext(browser, { backend, shellSettings });
  return context.newPage();
}

async function pair(page: Page, code: string): Promise<void> {
  await page.getByPlaceholder("--- ---").fill(code);
  await page.getByRole("button", { name: "Activar Dispositivo" }).click();
}

async function typePin(page: Page, pin: string): Promise<void> {
  for (const digit of pin) await page.getByRole("button", { name: digit, exact: true }).click();
}

function pinPad(page: Page, terminalName: string) {
  return page.getByText(`Iniciar sesion en ${terminalName}`);
}

// The watchdog's read of the terminal row, answered.
function watchdogCheck(page: Page): Promise<unknown> {
  return page.waitForResponse((response) =>
    response.url().includes("/rest/v1/Terminal?select=is_active"),
  );
}

function terminalRow(id: number) {
  const row = backend.db.read("Terminal").find((candidate) => candidate.id === id);
  if (!row) throw new Error(`no terminal ${id}`);
  return row;
}

function pairedTerminal(terminal: { id: number; name: string }) {
  return {
    deviceToken: terminalRow(terminal.id).device_token,
    terminalData: { id: terminal.id, name: terminal.name, businessId: 1, branchId: 1, shopId: 1 },
  };
}

// A build for a configured backend would send the journeys off loopback.
describe.skipIf(buildUsesConfiguredBackend())("the terminal session in the browser", () => {
  beforeAll(async () => {
    [browser, frontend, backend] = await Promise.all([
      launchChromium(),
      serveFrontend(),
      startBackend({ port: 0 }),
    ]);
  });
  afterAll(async () => {
    await Promise.all([browser?.close(), frontend?.close(), backend?.close()]);
  });
  beforeEach(() => backend.reset());
  afterEach(async () => {
    await context?.close();
    context = undefined;
  });

  it("pairs through the settings file, refuses a wrong PIN, sends a cashier to the point of sale and, after locking, an admin to the business home", async () => {
    const page = await openPage({});
    await page.goto(frontend.url);
    await page.getByText("Vincular Caja").waitFor();

    await pair(page, CAJA_2.code);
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
    const login = backend.requests.find(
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
    const page = await openPage();
    await page.goto(frontend.url);
    await pair(page, CAJA_1.code);
    await typePin(page, CASHIER_PIN);
    await page.waitForURL("**/dashboard/open-shift");
    await page.getByRole("heading", { name: "Apertura de Caja" }).waitFor();
    const stored = () =>
      page.evaluate(() => ({
        deviceToken: JSON.parse(localStorage.getItem("deviceToken") ?? "null") as unknown,
        terminalData: JSON.parse(localStorage.getItem("terminalData") ?? "null") as unknown,
      }));
    expect(await stored()).toEqual(pairedTerminal(CAJA_1));

    // A restart remembers the pairing but no operator; the watchdog's first check runs at
    // once and finds the terminal in order.
    const firstCheck = watchdogCheck(page);
    await page.goto(frontend.url);
    await pinPad(page, CAJA_1.name).waitFor();
    await firstCheck;

    backend.db.update("Terminal", terminalRow(CAJA_1.id), { device_token: null });
    await page.reload();
    await page.getByText("Vincular Caja").waitFor();
    await page.getByText(NOT_FOUND).waitFor();
    expect(await stored()).toEqual({ deviceToken: null, terminalData: null });
  });

  it.each([
    { change: "turned inactive", patch: { is_active: false }, toast: NOT_FOUND },
    { change: "set offline", patch: { status: "OFFLINE" }, toast: DISCONNECTED },
  ])(
    "unpairs a terminal while a cashier sells, a minute after the backend $change it",
    async ({ patch, toast }) => {
      const page = await openPage({});
      await page.clock.install();
      await page.goto(frontend.url);
      const firstCheck = watchdogCheck(page);
      await pair(page, CAJA_2.code);
      await typePin(page, CASHIER_PIN);
      await page.getByRole("heading", { name: "Punto de Venta" }).waitFor();
      await firstCheck;

      backend.db.update("Terminal", terminalRow(CAJA_2.id), patch);
      await page.clock.fastForward(60_000);
      await page.getByText("Vincular Caja").waitFor();
      await page.getByText(toast).waitFor();
      expect((await shellStandIn(page)).saved).toEqual({});
    },
  );
});
