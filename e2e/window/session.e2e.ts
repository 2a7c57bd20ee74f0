// The terminal session in the real program: the shell's window, its bridge and settings file,
// the embedded front end and the test backend on the address the front end was built with.
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { ADMIN, CAJA_2_CASHIER, signIn, waitForText } from "./page-actions";
import { useWindowJourney } from "./shell-session";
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
});
