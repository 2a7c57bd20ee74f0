// The terminal session in the real program: the shell's window, its bridge and settings file,
// the embedded front end and the test backend on the address the front end was built with.
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { ADMIN, CAJA_2_CASHIER, clickButton, signIn, waitForText } from "./page-actions";
import { useWindowJourney } from "./shell-session";
import type { ElementReference, WebDriver } from "./webdriver";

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
  const journey = useWindowJourney();

  // The router's first location must be "/", where "/" sends a signed-in operator on by role.
  it("starts at the root address", async () => {
    const { driver } = await journey.start();
    await waitForText(driver, "Vincular Caja");
    expect(await driver.url()).toBe(ROOT_ADDRESS);
  });

  it("starts on the pairing screen, pairs and signs in, and after a restart goes straight to the PIN pad", async () => {
    const session = await journey.start();
    const { dataHome, driver } = session;
    await signIn(driver, CAJA_2_CASHIER);
    await keepScreenshot(driver, "cashier-signed-in.png");

    // The pairing went through the bridge into the settings file, one member per key,
    // indented by two spaces.
    const terminal = journey.backend.rows("Terminal").find((row) => row.id === 2);
    const text = readFileSync(path.join(dataHome, SETTINGS_FILE), "utf8");
    expect(JSON.parse(text)).toEqual({
      deviceToken: terminal?.device_token,
      terminalData: { id: 2, name: "Caja 2", businessId: 1, branchId: 1, shopId: 1 },
    });
    expect(text).toMatch(/^\{\n {2}"\w+": /);

    await session.stop();
    const pairings = () =>
      journey.backend.requests.filter((request) => request.path === "/functions/v1/pair-terminal")
        .length;
    expect(pairings()).toBe(1);
    const restarted = await journey.start({ dataHome });
    await signIn(restarted.driver, { terminal: "Caja 2", ...ADMIN });
    expect(pairings()).toBe(1);
  });

  // The cart store loads with the sales screen; the start-up check runs long before it.
  it("leaves the sale behind when the start-up check removes the pairing and a terminal is paired anew", async () => {
    const session = await journey.start();
    const { dataHome, driver } = session;
    await signIn(driver, CAJA_2_CASHIER);
    await waitForText(driver, "Bebidas");
    await clickButton(driver, "Bebidas");
    const tile = await driver.waitFor<ElementReference>(
      `return [...document.querySelectorAll("button")].find(
         (button) => button.textContent.includes("Coca-Cola 500 ml")) ?? null;`,
    );
    await driver.click(tile);
    await driver.waitFor(
      `return document.querySelector('[data-testid="total"]')?.textContent === "$1.500"`,
    );
    await session.stop();

    const caja2 = journey.backend.db.read("Terminal").find((row) => row.id === 2);
    if (!caja2) throw new Error("no terminal 2");
    // The web panel drops the terminal's device and issues a new code for its next pairing.
    journey.backend.db.update("Terminal", caja2, {
      device_token: null,
      pairing_code: CAJA_2_CASHIER.code,
    });
    const restarted = await journey.start({ dataHome });
    await waitForText(restarted.driver, "Desvinculando localmente");
    await signIn(restarted.driver, CAJA_2_CASHIER);
    await waitForText(restarted.driver, "Agrega productos a la orden");
    expect(
      await restarted.driver.execute<string | null>(
        `return document.querySelector('[data-testid="total"]')?.textContent ?? null;`,
      ),
    ).toBe("$0");
    // Nothing of the old sale is stored either: no line, no paused order, no charge.
    const sale = await restarted.driver.execute<{
      cart?: object;
      pendingOrders?: unknown[];
      checkoutAttempt?: unknown;
    }>(`return JSON.parse(localStorage.getItem("supermercado-pos-store") ?? "{}").state ?? {};`);
    expect(Object.keys(sale.cart ?? {})).toEqual([]);
    expect(sale.pendingOrders ?? []).toEqual([]);
    expect(sale.checkoutAttempt ?? null).toBeNull();
  });
});
