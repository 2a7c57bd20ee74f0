// The terminal session in the real program: the shell's window, its bridge and settings file,
// the embedded front end and the test backend on the address the front end was built with.
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { type Backend, startBackend } from "../backend/server";
import { buildUsesConfiguredBackend, STAND_IN_PORT } from "../frontend-build";
import { type ShellSession, startShell } from "./shell-session";
import { clickButton, typePin, waitForScreen, waitForText } from "./page-actions";
import type { WebDriver } from "./webdriver";

const SETTINGS_FILE = path.join("com.quelvora.pos", ".settings.dat");
const ROOT_ADDRESS = "quelvora://app/";

// Kept for a look at the window when QV_E2E_SCREENSHOT_DIR names a folder.
async function keepScreenshot(driver: WebDriver, name: string): Promise<void> {
  const folder = process.env.QV_E2E_SCREENSHOT_DIR;
  if (folder)
    writeFileSync(path.join(folder, name), Buffer.from(await driver.screenshot(), "base64"));
}

// A build for a configured backend would take the journey off loopback.
describe.skipIf(buildUsesConfiguredBackend())("the terminal session in the real window", () => {
  let backend: Backend;
  let session: ShellSession | undefined;

  beforeAll(async () => {
    backend = await startBackend({ port: STAND_IN_PORT });
  });
  afterAll(() => backend?.close());
  beforeEach(() => backend.reset());
  afterEach(async () => {
    await session?.stop();
    session = undefined;
  });

  // The router's first location must be "/", where "/" sends a signed-in operator on by role.
  it("starts at the root address", async () => {
    session = await startShell();
    await waitForText(session.driver, "Vincular Caja");
    expect(await session.driver.url()).toBe(ROOT_ADDRESS);
  });

  it("starts on the pairing screen, pairs and signs in, and after a restart goes straight to the PIN pad", async () => {
    session = await startShell();
    const { dataHome } = session;
    let { driver } = session;
    await waitForText(driver, "Vincular Caja");

    await driver.sendKeys(await driver.findElement("#pin"), "654321");
    await clickButton(driver, "Activar Dispositivo");
    await waitForText(driver, "Iniciar sesion en Caja 2");
    await typePin(driver, "5678");
    await waitForScreen(driver, ["/dashboard/pos"], "Punto de Venta");
    await keepScreenshot(driver, "cashier-signed-in.png");

    // The pairing went through the bridge into the settings file, one member per key,
    // indented by two spaces.
    const terminal = backend.rows("Terminal").find((row) => row.id === 2);
    const text = readFileSync(path.join(dataHome, SETTINGS_FILE), "utf8");
    expect(JSON.parse(text)).toEqual({
      deviceToken: terminal?.device_token,
      terminalData: { id: 2, name: "Caja 2", businessId: 1, branchId: 1, shopId: 1 },
    });
    expect(text).toMatch(/^\{\n {2}"\w+": /);

    await session.stop();
    const pairings = () =>
      backend.requests.filter((request) => request.path === "/functions/v1/pair-terminal").length;
    expect(pairings()).toBe(1);
    session = await startShell({ dataHome });
    driver = session.driver;
    await waitForText(driver, "Iniciar sesion en Caja 2");
    await typePin(driver, "1234");
    await waitForScreen(driver, ["/dashboard", "/dashboard/"], "Resumen del Negocio");
    expect(pairings()).toBe(1);
  });
});
