import { mkdtempSync, readFileSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { invokeInPage, waitForBridge } from "./bridge-page";
import { type ShellSession, startShell } from "./shell-session";
import type { WebDriver } from "./webdriver";

async function openSettings(driver: WebDriver): Promise<number> {
  await waitForBridge(driver);
  const loaded = await invokeInPage(driver, "plugin:store|load", { path: ".settings.dat" });
  if (!("resolved" in loaded) || typeof loaded.resolved !== "number") {
    throw new Error(`store load failed: ${JSON.stringify(loaded)}`);
  }
  return loaded.resolved;
}

describe("the settings store in the real window", () => {
  let session: ShellSession | undefined;
  afterEach(async () => {
    await session?.stop();
    session = undefined;
  });

  it("keeps a saved value across a restart in a private, indented file", async () => {
    const dataHome = mkdtempSync(path.join(tmpdir(), "qv-store-"));
    const folder = path.join(dataHome, "com.quelvora.pos");
    const file = path.join(folder, ".settings.dat");

    session = await startShell({ dataHome });
    let rid = await openSettings(session.driver);
    expect(await invokeInPage(session.driver, "plugin:store|get", { rid, key: "probe" })).toEqual({
      resolved: [null, false],
    });
    const value = { receiptPrinterName: "Caja 1", receiptPrinterSize: "58mm" };
    expect(
      await invokeInPage(session.driver, "plugin:store|set", { rid, key: "probe", value }),
    ).toEqual({ resolved: null });
    expect(await invokeInPage(session.driver, "plugin:store|save", { rid })).toEqual({
      resolved: null,
    });
    // The promise resolved: the file already holds the value.
    const saved = JSON.parse(readFileSync(file, "utf8")) as Record<string, unknown>;
    expect(saved.probe).toEqual(value);
    expect(readFileSync(file, "utf8")).toContain(
      '  "probe": {\n    "receiptPrinterName": "Caja 1",\n    "receiptPrinterSize": "58mm"\n  }',
    );
    expect(statSync(file).mode & 0o777).toBe(0o600);
    expect(statSync(folder).mode & 0o777).toBe(0o700);
    await session.stop();

    session = await startShell({ dataHome });
    rid = await openSettings(session.driver);
    expect(await invokeInPage(session.driver, "plugin:store|get", { rid, key: "probe" })).toEqual({
      resolved: [value, true],
    });
  });
});
