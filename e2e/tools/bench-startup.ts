// Start-up and memory benchmark: starts the program, and Chromium in app mode showing the same
// built front end, several times each on a virtual screen of the window's size, and prints the
// time from launch to the first painted content and the total memory (PSS of every process of
// each) once the first screen stands. Then both are paired and signed in against the test
// backend, driven as the window journeys drive them (the program's test build over WebDriver,
// Chromium over its debugging protocol), and the memory is read again on the pairing screen,
// at the PIN pad and on the dashboard. It reports; it never fails on a figure.
//
// Run by scripts/bench-startup.sh, which provides the virtual screen (Xvfb with -fbdir, so the
// screen can be read as a file without asking the X server). The test backend listens on the
// port the front end is built with: run it where no window journey runs at the same time.
import { type ChildProcess, spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { type Browser, chromium as playwrightChromium, type Page } from "playwright-core";
import { startBackend } from "../backend/server";
import { serveFrontend } from "../browser/frontend-server";
import * as browserSignIn from "../browser/sign-in";
import { STAND_IN_PORT } from "../frontend-build";
import * as windowSignIn from "../window/page-actions";
import { startShell } from "../window/shell-session";

const runs = Number(process.env.QV_BENCH_RUNS ?? 8);
// Each of these goes through three screens, a settling pause on each.
const screenRuns = Number(process.env.QV_BENCH_SCREEN_RUNS ?? 4);
const screenFile = process.env.QV_BENCH_SCREEN_FILE ?? "";
const program = process.env.QV_BENCH_PROGRAM ?? "build/shell/quelvora-ventas";
// Another build of the program to start in the same turns, for a before-and-after comparison.
const baseline = process.env.QV_BENCH_BASELINE ?? "";
// Long enough for both to finish their start-up work and give back its memory.
const settleMs = 8000;

// A browser's helpers may still write into its folder for a moment after it exits.
const removeLater = (folder: string) =>
  setTimeout(() => rmSync(folder, { recursive: true, force: true, maxRetries: 5 }), 1000);

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

// The screen holds content once it shows more than a handful of colours: the bare root window
// and a blank page show one or two, text and controls many.
function screenHasContent(): boolean {
  const bytes = readFileSync(screenFile);
  const headerSize = bytes.readUInt32BE(0);
  const colourCount = bytes.readUInt32BE(19 * 4);
  const start = headerSize + colourCount * 12;
  const colours = new Set<number>();
  for (let offset = start; offset + 4 <= bytes.length; offset += 4 * 37) {
    colours.add(bytes.readUInt32LE(offset) & 0xffffff);
    if (colours.size > 4) return true;
  }
  return false;
}

function childrenOf(): Map<number, number[]> {
  const children = new Map<number, number[]>();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // Gone while being read.
    }
  }
  return children;
}

// A process's role: Chromium's helpers all carry the browser's name and tell their role by
// their --type, WebKit's by their names.
function roleOf(pid: number): string {
  const type = /--type=([\w-]+)/.exec(readFileSync(`/proc/${pid}/cmdline`, "utf8"))?.[1];
  return type ?? readFileSync(`/proc/${pid}/comm`, "utf8").trim();
}

// Proportional set size of a process and all its descendants by role, in MiB.
function treePssByRole(root: number): Map<string, number> {
  const children = childrenOf();
  const byRole = new Map<string, number>();
  const pending = [root];
  while (pending.length > 0) {
    const pid = pending.pop() as number;
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      const kib = Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      const role = roleOf(pid);
      byRole.set(role, (byRole.get(role) ?? 0) + kib / 1024);
    } catch {
      // Gone while being read.
    }
    pending.push(...(children.get(pid) ?? []));
  }
  return byRole;
}

const total = (byRole: Map<string, number>) => [...byRole.values()].reduce((a, b) => a + b, 0);

// Total proportional set size of a process and all its descendants, in MiB.
const treePssMiB = (root: number) => total(treePssByRole(root));

async function stop(child: ChildProcess) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const ended = new Promise((resolve) => child.once("exit", resolve));
  child.kill("SIGTERM");
  await Promise.race([ended, sleep(3000)]);
  if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
}

async function measure(launch: () => ChildProcess) {
  const started = performance.now();
  const child = launch();
  let firstPaintMs = Number.NaN;
  while (performance.now() - started < 20_000) {
    if (screenHasContent()) {
      firstPaintMs = performance.now() - started;
      break;
    }
    await sleep(10);
  }
  await sleep(settleMs);
  const pss = treePssMiB(child.pid ?? 0);
  await stop(child);
  await sleep(500);
  return { firstPaintMs, pss };
}

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2
    ? sorted[middle]
    : ((sorted[middle - 1] ?? 0) + (sorted[middle] ?? 0)) / 2;
};

function report(name: string, results: { firstPaintMs: number; pss: number }[]) {
  const paints = results.map((result) => result.firstPaintMs);
  const memory = results.map((result) => result.pss);
  console.log(
    `${name.padEnd(24)} first paint median ${median(paints)?.toFixed(0)} ms ` +
      `(min ${Math.min(...paints).toFixed(0)}, max ${Math.max(...paints).toFixed(0)}); ` +
      `total PSS median ${median(memory)?.toFixed(0)} MiB`,
  );
  return { paint: median(paints) ?? 0, pss: median(memory) ?? 0 };
}

interface Contender {
  name: string;
  launch: () => ChildProcess;
}

// The contenders start in turns, so a machine that gets busier or quieter during the run weighs
// on all of them alike instead of on whichever ran in that stretch.
async function benchInTurns(contenders: Contender[]) {
  const results = contenders.map(() => [] as Awaited<ReturnType<typeof measure>>[]);
  // One start of each before measuring, so all read their files from the page cache.
  for (const contender of contenders) await measure(contender.launch);
  for (let run = 0; run < runs; run += 1) {
    for (const [index, contender] of contenders.entries())
      results[index]?.push(await measure(contender.launch));
  }
  return contenders.map((contender, index) => report(contender.name, results[index] ?? []));
}

function launchProgram(file: string) {
  const dataHome = mkdtempSync(path.join(tmpdir(), "qv-bench-"));
  const child = spawn(file, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome },
    stdio: "ignore",
  });
  child.once("exit", () => removeLater(dataHome));
  return child;
}

function launchChromium(url: string, extraArguments: string[] = []) {
  const profile = mkdtempSync(path.join(tmpdir(), "qv-bench-chromium-"));
  const child = spawn(
    "/usr/bin/chromium",
    [
      `--app=${url}/`,
      `--user-data-dir=${profile}`,
      "--window-position=0,0",
      "--window-size=800,600",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-sandbox",
      ...extraArguments,
    ],
    { stdio: "ignore" },
  );
  child.once("exit", () => removeLater(profile));
  return { child, profile };
}

// The screens measured after start-up, in the order an operator meets them.
const SCREENS = ["pairing", "PIN pad", "dashboard"] as const;
// The demo terminal and operator (e2e/backend/seed.ts): the administrator lands on the dashboard.
const { terminal: TERMINAL, code: PAIRING_CODE = "" } = windowSignIn.CAJA_2_CASHIER;

// One start of a contender, driven from screen to screen.
interface DrivenRun {
  pid: number;
  /** Waits for each screen in turn, doing what leads from the previous one. */
  reach: Record<(typeof SCREENS)[number], () => Promise<unknown>>;
  stop: () => Promise<void>;
}

async function driveProgram(testBuild: string | undefined): Promise<DrivenRun> {
  const session = await startShell({ binary: testBuild });
  const { driver } = session;
  return {
    pid: session.pid,
    reach: {
      pairing: () => windowSignIn.waitForText(driver, "Vincular Caja"),
      "PIN pad": async () => {
        await windowSignIn.pairTerminal(driver, PAIRING_CODE);
        await windowSignIn.waitForText(driver, `Iniciar sesion en ${TERMINAL}`);
      },
      dashboard: () => windowSignIn.signIn(driver, { terminal: TERMINAL, ...windowSignIn.ADMIN }),
    },
    stop: () => session.stop(),
  };
}

async function debuggingPort(profile: string): Promise<number> {
  for (let tries = 0; tries < 200; tries += 1) {
    try {
      const port = Number(
        readFileSync(path.join(profile, "DevToolsActivePort"), "utf8").split("\n")[0],
      );
      if (port > 0) return port;
    } catch {
      // Not written yet.
    }
    await sleep(50);
  }
  throw new Error("Chromium did not open its debugging port");
}

async function firstPage(browser: Browser): Promise<Page> {
  for (let tries = 0; tries < 200; tries += 1) {
    const page = browser.contexts()[0]?.pages()[0];
    if (page) return page;
    await sleep(50);
  }
  throw new Error("Chromium shows no page");
}

async function driveChromium(url: string): Promise<DrivenRun> {
  const { child, profile } = launchChromium(url, ["--remote-debugging-port=0"]);
  const browser = await playwrightChromium.connectOverCDP(
    `http://127.0.0.1:${await debuggingPort(profile)}`,
  );
  const page = await firstPage(browser);
  page.setDefaultTimeout(20_000);
  return {
    pid: child.pid ?? 0,
    reach: {
      pairing: () => page.getByText("Vincular Caja").waitFor(),
      "PIN pad": async () => {
        await browserSignIn.pairTerminal(page, PAIRING_CODE);
        await page.getByText(`Iniciar sesion en ${TERMINAL}`).waitFor();
      },
      dashboard: () => browserSignIn.signIn(page, windowSignIn.ADMIN),
    },
    stop: async () => {
      await browser.close();
      await stop(child);
    },
  };
}

type ScreenMemory = Map<string, number>[];

async function measureScreens(drive: () => Promise<DrivenRun>): Promise<ScreenMemory> {
  const run = await drive();
  try {
    const memory: ScreenMemory = [];
    for (const screen of SCREENS) {
      await run.reach[screen]();
      await sleep(settleMs);
      memory.push(treePssByRole(run.pid));
    }
    return memory;
  } finally {
    await run.stop();
    await sleep(500);
  }
}

const row = (label: string, values: number[], digits = 0) =>
  console.log(
    `${label.padEnd(24)} ${values.map((value) => value.toFixed(digits).padStart(9)).join(" ")}`,
  );

function reportScreens(name: string, runsOfIt: ScreenMemory[]) {
  const onEachScreen = (pick: (memory: Map<string, number>) => number) =>
    SCREENS.map(
      (_, screen) => median(runsOfIt.map((memory) => pick(memory[screen] ?? new Map()))) ?? 0,
    );
  const totals = onEachScreen(total);
  row(name, totals);
  // Where it goes, by process role.
  const roles = new Set(
    runsOfIt.flatMap((memory) => memory.flatMap((byRole) => [...byRole.keys()])),
  );
  for (const role of [...roles].sort())
    row(
      `  ${role}`,
      onEachScreen((byRole) => byRole.get(role) ?? 0),
    );
  return totals;
}

// Driven through the screens in turns, against a test backend seeded afresh for each start (a
// pairing code is used once).
async function benchScreens(frontendUrl: string) {
  const backend = await startBackend({ port: STAND_IN_PORT });
  try {
    const contenders: { name: string; drive: () => Promise<DrivenRun> }[] = [
      { name: "Quelvora Ventas", drive: () => driveProgram(undefined) },
      { name: "Chromium app mode", drive: () => driveChromium(frontendUrl) },
      ...(baseline === ""
        ? []
        : [
            {
              name: "baseline",
              drive: () =>
                driveProgram(path.join(path.dirname(baseline), "quelvora-ventas-automation")),
            },
          ]),
    ];
    const results = contenders.map(() => [] as ScreenMemory[]);
    for (let run = 0; run < screenRuns; run += 1) {
      for (const [index, contender] of contenders.entries()) {
        backend.reset();
        results[index]?.push(await measureScreens(contender.drive));
      }
    }
    console.log(
      `Driven through the screens, total PSS median of ${String(screenRuns)} runs (MiB):\n` +
        `${"".padEnd(24)} ${SCREENS.map((screen) => screen.padStart(9)).join(" ")}`,
    );
    const [shell, chromiumTotals] = contenders.map((contender, index) =>
      reportScreens(contender.name, results[index] ?? []),
    );
    if (!shell || !chromiumTotals) return;
    row(
      "program / Chromium",
      shell.map((value, screen) => value / (chromiumTotals[screen] ?? 1)),
      2,
    );
  } finally {
    await backend.close();
  }
}

async function main() {
  if (screenFile === "")
    throw new Error("QV_BENCH_SCREEN_FILE is not set: run scripts/bench-startup.sh");
  const frontend = await serveFrontend();
  try {
    const [shell, chromium] = await benchInTurns([
      {
        name: "Quelvora Ventas",
        launch: () => launchProgram(program),
      },
      {
        name: "Chromium app mode",
        launch: () => launchChromium(frontend.url).child,
      },
      ...(baseline === "" ? [] : [{ name: "baseline", launch: () => launchProgram(baseline) }]),
    ]);
    if (shell && chromium) {
      console.log(
        `program / Chromium: first paint ${(shell.paint / chromium.paint).toFixed(2)}, ` +
          `memory ${(shell.pss / chromium.pss).toFixed(2)}`,
      );
    }
    if (screenRuns > 0) await benchScreens(frontend.url);
  } finally {
    await frontend.close();
  }
}

await main();
