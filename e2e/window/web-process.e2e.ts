// The window outlives its web view's process, and the page's script dialogs are the program's
// own: what a terminal left running all day meets when WebKit gives out or the page asks.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { afterEach, describe, expect, it } from "vitest";
import { type ShellSession, startShell } from "./shell-session";

// The web processes the program started, read from /proc (name and parent of each process).
function webProcessesOf(parent: number): number[] {
  const found: number[] = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const parentId = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (parentId === parent && name.startsWith("WebKitWebProces")) found.push(Number(entry));
    } catch {
      // The process ended while it was being read.
    }
  }
  return found;
}

const windowsTitled = (title: string) =>
  execFileSync("xwininfo", ["-root", "-tree"], { encoding: "utf8" })
    .split("\n")
    .filter((line) => line.includes(`"${title}"`)).length;

describe("the window and its web view", () => {
  let session: ShellSession | undefined;
  afterEach(async () => {
    await session?.stop();
    session = undefined;
  });

  it("comes back by itself when the web view's process is killed", async () => {
    session = await startShell();
    const { driver, pid } = session;
    await driver.waitFor("return !!document.querySelector('#root *')");
    await driver.execute("window.beforeTheCrash = true; return null");
    const [webProcess] = webProcessesOf(pid);
    expect(webProcess).toBeDefined();

    process.kill(webProcess ?? 0, "SIGKILL");

    // The driver's session ends with the process it drove; a new one finds the same window.
    await expect.poll(() => webProcessesOf(pid).filter((id) => id !== webProcess).length).toBe(1);
    await driver.deleteSession();
    const again = await session.reconnect();
    await again.waitFor(
      "return window.beforeTheCrash === undefined && !!document.querySelector('#root *')",
    );
    expect(await again.url()).toBe("quelvora://app/");
  });

  it("asks a page's confirm() in a dialog of its own, titled with the program's name", async () => {
    session = await startShell();
    const { driver } = session;
    expect(windowsTitled("Quelvora Ventas")).toBe(1);

    await driver.execute("setTimeout(() => confirm('¿Desvincular esta caja?')); return null");

    await expect.poll(() => windowsTitled("Quelvora Ventas")).toBe(2);
    // The driver cannot end its session while the page waits on the dialog.
    process.kill(session.pid, "SIGKILL");
  });
});
