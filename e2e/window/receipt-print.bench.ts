// Benchmark (reports, never fails): the printer service's share of "Imprimir Ticket" in the
// real program. The typical receipt's job (the golden job the layout tests pin) is sent
// through the bridge from the page, as the receipt layout sends it; the call resolves once
// the directory spool has the whole job file, so each timing runs to the last byte in the
// spool. The layout's own share is in frontend/printing/layouts.bench.ts.
//
//   scripts/build-frontend.sh && cmake --build build --target quelvora-ventas-automation
//   xvfb-run --auto-servernum npx tsx e2e/window/receipt-print.bench.ts [RUNS]
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { startShell } from "./shell-session";
import { waitForBridge } from "./bridge-page";

const runs = Number(process.argv[2] ?? 100);
const golden = path.resolve(
  import.meta.dirname,
  "../../frontend/printing/golden/receipt-80mm.json",
);
const job = JSON.parse(readFileSync(golden, "utf8")) as { printJobRequest: unknown };

const dataHome = mkdtempSync(path.join(tmpdir(), "qv-print-bench-"));
const folder = path.join(dataHome, "com.quelvora.pos");
mkdirSync(folder, { recursive: true });
writeFileSync(path.join(folder, "printers.json"), JSON.stringify([{ name: "Caja Epson" }]));

const session = await startShell({ dataHome });
try {
  await waitForBridge(session.driver);
  const timings = await session.driver.executeAsync<number[] | string>(
    `const [args, runs, done] = arguments;
     (async () => {
       const timings = [];
       for (let run = 0; run < runs; run += 1) {
         const start = performance.now();
         await window.__SHELL_INTERNALS__.invoke("plugin:thermal-printer|print_thermal_printer", args);
         timings.push(performance.now() - start);
       }
       return timings;
     })().then(done, (failure) => done(String(failure)));`,
    job,
    runs,
  );
  if (typeof timings === "string") throw new Error(timings);
  const spooled = readdirSync(path.join(folder, "jobs")).filter((name) => name.endsWith(".prn"));
  const sorted = [...timings].sort((a, b) => a - b);
  const at = (share: number) =>
    sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)] ?? NaN;
  console.log(
    JSON.stringify({
      benchmark: "receipt bridge to spool, real window",
      runs,
      spooled: spooled.length,
      bytes: readFileSync(path.join(folder, "jobs", spooled[0] ?? "")).length,
      p50_ms: Number(at(0.5).toFixed(2)),
      p95_ms: Number(at(0.95).toFixed(2)),
      max_ms: Number(at(1).toFixed(2)),
    }),
  );
} finally {
  await session.stop();
}
