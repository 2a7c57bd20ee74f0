// The shell's bridge for the browser journeys: the front end's one bridge fake, installed into
// every page before its scripts run, with the settings file and no newer version published.
// The journeys read what it recorded through `window.__QV_SHELL_STAND_IN__`.
import type { BrowserContext, Page } from "playwright-core";
import { installBridgeFake } from "@/bridge/fake";
import { DEMO } from "../backend/seed";

export interface ShellStandInState {
  /** The settings file's contents as of the last save: what a restart would read. */
  saved: Record<string, unknown>;
  /** The open store's contents, saved or not. */
  memory: Record<string, unknown>;
  /** The commands sent, in order. */
  commands: string[];
  /** The print jobs sent to a printer, in order, as the printer service got them. */
  printed: unknown[];
}

declare global {
  interface Window {
    __QV_BRIDGE_FAKE__?: typeof installBridgeFake;
    __QV_SHELL_STAND_IN__?: () => ShellStandInState;
  }
}

// Runs in the page, after the fake's source has defined `__QV_BRIDGE_FAKE__`.
function startShellStandIn(initialSettings: Record<string, unknown>): void {
  const install = window.__QV_BRIDGE_FAKE__;
  if (!install) throw new Error("the bridge fake was not sent to the page");
  const bridge = install("main");
  const file = bridge.settingsFile(initialSettings);
  bridge.handle("plugin:updater|check", () => null);
  // Every ticket sent to a printer comes out.
  bridge.handle("plugin:thermal-printer|print_thermal_printer", () => null);
  window.__QV_SHELL_STAND_IN__ = () => ({
    saved: Object.fromEntries(file.saved),
    memory: Object.fromEntries(file.memory),
    commands: bridge.commands(),
    printed: bridge.calls
      .filter((call) => call.command === "plugin:thermal-printer|print_thermal_printer")
      .map((call) => call.args.printJobRequest),
  });
}

export async function installShellStandIn(
  context: BrowserContext,
  initialSettings: Record<string, unknown>,
): Promise<void> {
  await context.addInitScript({
    content: `window.__QV_BRIDGE_FAKE__ = ${installBridgeFake.toString()};`,
  });
  await context.addInitScript(startShellStandIn, initialSettings);
}

/** What the stand-in in the page has recorded so far. */
export async function shellStandIn(page: Page): Promise<ShellStandInState> {
  const state = await page.evaluate(() => window.__QV_SHELL_STAND_IN__?.());
  if (!state) throw new Error("the page has no shell stand-in");
  return state;
}

/** The settings file of a demo terminal paired already with `deviceToken`, with its own settings. */
export function pairedTerminalSettings(
  terminal: (typeof DEMO.terminals)[number],
  deviceToken: string,
  settings: Record<string, string>,
): Record<string, unknown> {
  return {
    deviceToken,
    terminalData: {
      id: terminal.id,
      name: terminal.name,
      businessId: DEMO.businessId,
      branchId: DEMO.branchId,
      shopId: DEMO.shopId,
      settings,
    },
  };
}
