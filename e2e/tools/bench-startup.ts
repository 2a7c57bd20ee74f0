// Start-up and memory benchmark: starts the program, and Chromium in app mode showing the same
// built front end, several times each on a virtual screen of the window's size, and prints the
// time from launch to the first painted content and the total memory (PSS of every process of
// each) once the first screen stands. It reports; it never fails on a figure.
//
// Run by scripts/bench-startup.sh, which provides the virtual screen (Xvfb with -fbdir, so the
// screen can be read as a file without asking the X server).
import { type ChildProcess, spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { serveFrontend } from "../browser/frontend-server";

const runs = Number(process.env.QV_BENCH_RUNS ?? 8);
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

// Total proportional set size of a process and all its descendants, in MiB.
function treePssMiB(root: number): number {
  const children = childrenOf();
  let kib = 0;
  const pending = [root];
  while (pending.length > 0) {
    const pid = pending.pop() as number;
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      kib += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    } catch {
      // Gone while being read.
    }
    pending.push(...(children.get(pid) ?? []));
  }
  return kib / 1024;
}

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
        launch: () => {
          const profile = mkdtempSync(path.join(tmpdir(), "qv-bench-chromium-"));
          const child = spawn(
            "/usr/bin/chromium",
            [
              `--app=${frontend.url}/`,
              `--user-data-dir=${profile}`,
              "--window-position=0,0",
              "--window-size=800,600",
              "--no-first-run",
              "--no-default-browser-check",
              "--disable-background-networking",
              "--disable-component-update",
              "--disable-sync",
              "--no-sandbox",
            ],
            { stdio: "ignore" },
          );
          child.once("exit", () => removeLater(profile));
          return child;
        },
      },
      ...(baseline === "" ? [] : [{ name: "baseline", launch: () => launchProgram(baseline) }]),
    ]);
    if (!shell || !chromium) return;
    console.log(
      `program / Chromium: first paint ${(shell.paint / chromium.paint).toFixed(2)}, ` +
        `memory ${(shell.pss / chromium.pss).toFixed(2)}`,
    );
  } finally {
    await frontend.close();
  }
}

await main();
