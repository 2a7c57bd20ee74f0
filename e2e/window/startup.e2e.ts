import { execFileSync } from "node:child_process";
import { afterEach, describe, expect, it } from "vitest";
import { requestWindowClose, type ShellSession, startShell } from "./shell-session";

describe("the program in its real window", () => {
  let session: ShellSession | undefined;
  afterEach(async () => {
    await session?.stop();
    session = undefined;
  });

  it("opens the window main at 800 by 600 and serves every route from the embedded start page", async () => {
    session = await startShell();
    const { driver } = session;
    expect(await driver.url()).toBe("quelvora://app/");
    expect(await driver.windowRect()).toMatchObject({ width: 800, height: 600 });
    const windows = execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8" });
    expect(windows).toMatch(/"Quelvora Ventas": .*800x600/);

    await driver.navigate("quelvora://app/dashboard/pos");
    const page = await driver.execute<{ root: boolean; scripts: number }>(
      "return { root: !!document.getElementById('root'), scripts: document.scripts.length }",
    );
    // The start page came back (the front end's router then takes over the address).
    expect(page).toEqual({ root: true, scripts: 1 });
  });

  it("ends with exit code 0 when its window is closed", async () => {
    session = await startShell();
    await requestWindowClose();
    expect(await session.exited).toBe(0);
  });
});
