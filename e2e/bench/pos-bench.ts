// Benchmark of the sales screen with a 10,000-item catalog (reports, never fails):
//   npx tsx e2e/bench/pos-bench.ts            Chromium (Playwright) against dist/
//   xvfb-run -a npx tsx e2e/bench/pos-bench.ts --window
//                                             the program's own window (WebKitGTK, WebDriver)
// Prints scanner Enter → painted cart line (keys 8 ms apart, codes the cart does not hold
// yet: beyond the loaded pages, so each one is looked up in the backend, and on the first
// page, which the screen already holds), the menu link → first product rows painted, first
// (nothing cached) and again (cached pages refreshed in the background), and "Confirmar
// Cobro" → success screen painted for a one-line cash sale. The big catalog's two hot calls
// are answered from memory (see fast-catalog.ts).
import { type Backend, startBackend } from "../backend/server";
import { STAND_IN_PORT } from "../frontend-build";
import type { Row } from "../backend/dialect/schema";
import { startFastCatalog } from "./fast-catalog";
import { checkoutProbe, openProbe, scanProbe, summary } from "./pos-probes";

const CATALOG_SIZE = 10_000;
const SCANS = Number(process.env.QV_BENCH_SCANS ?? 40);
const KEY_GAP_MS = 8;
const OPENINGS = Number(process.env.QV_BENCH_OPENINGS ?? 8);
const CHECKOUTS = Number(process.env.QV_BENCH_CHECKOUTS ?? 12);
const CAJA_2 = "654321";
const CASHIER_PIN = "5678";

function benchCode(index: number): string {
  return `29${String(index).padStart(11, "0")}`;
}

// The catalog goes into the test backend (so every other call sees it) and comes back as the
// product rows the sales screen's page query returns.
function addCatalog(backend: Backend): Row[] {
  const products: Row[] = [];
  for (let index = 0; index < CATALOG_SIZE; index += 1) {
    const item = backend.db.insert("Item", {
      business_id: 1,
      kind_id: 1,
      category_id: 2,
      name: `Artículo de prueba ${String(index).padStart(5, "0")}`,
      price: 10000 + index,
      cost_price: 5000,
      barcode: benchCode(index),
      created_at: new Date().toISOString(),
    });
    backend.db.insert("ShopItem", { item_id: item.id, shop_id: 1 });
    products.push({
      ...item,
      category: { id: 2, name: "Almacén" },
      kind: { id: 1, name: "PRODUCT" },
      shop_items: [{ shop_id: 1 }],
      variant_groups: [],
      components: [],
      global_item: null,
      item_price_list: [],
    });
  }
  return products;
}

// Codes spread over the catalog, most of them far beyond the pages the grid has loaded, and
// codes of the first page, which the grid shows when the screen opens.
const scanCodes = Array.from({ length: SCANS }, (_, index) => benchCode(index * 241 + 57));
const loadedCodes = Array.from({ length: Math.min(SCANS, 48) }, (_, index) => benchCode(index + 1));

interface Runner {
  run<T>(probe: string, ...args: unknown[]): Promise<T>;
  close(): Promise<void>;
}

async function chromiumRunner(backend: Backend, url: string): Promise<Runner> {
  const { launchChromium, newJourneyContext } = await import("../browser/chromium");
  const { serveFrontend } = await import("../browser/frontend-server");
  const [browser, frontend] = await Promise.all([launchChromium(), serveFrontend()]);
  const context = await newJourneyContext(browser, { backend: { ...backend, url } });
  context.setDefaultTimeout(60_000);
  const page = await context.newPage();
  await page.goto(frontend.url);
  await page.getByPlaceholder("--- ---").fill(CAJA_2);
  await page.getByRole("button", { name: "Activar Dispositivo" }).click();
  for (const digit of CASHIER_PIN) {
    await page.getByRole("button", { name: digit, exact: true }).click();
  }
  await page.locator('[data-testid="product-scroll"] button').first().waitFor();
  return {
    run: (probe, ...args) =>
      page.evaluate(
        ([source, values]) =>
          new Function("args", `return (async () => {${source}})();`)(values) as Promise<never>,
        [probe, args] as const,
      ),
    close: async () => {
      await context.close();
      await Promise.all([browser.close(), frontend.close()]);
    },
  };
}

async function windowRunner(): Promise<Runner> {
  const { startShell } = await import("../window/shell-session");
  const session = await startShell();
  const { driver } = session;
  const click = async (label: string) => {
    await driver.waitFor(
      `return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === ${JSON.stringify(label)} && !b.disabled)`,
    );
    await driver.execute(
      `[...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0] && !b.disabled).click()`,
      label,
    );
  };
  await driver.waitFor(`return document.body.innerText.includes("Vincular Caja")`, 30_000);
  await driver.sendKeys(await driver.findElement("#pin"), CAJA_2);
  await click("Activar Dispositivo");
  for (const digit of CASHIER_PIN) await click(digit);
  await driver.waitFor(
    `return !!document.querySelector('[data-testid="product-scroll"] button')`,
    60_000,
  );
  return {
    run: (probe, ...args) =>
      driver.executeAsync(
        `const done = arguments[arguments.length - 1];
         const args = Array.prototype.slice.call(arguments, 0, -1);
         (async () => {${probe}})().then(done, (error) => done({ error: String(error) }));`,
        ...args,
      ),
    close: () => session.stop(),
  };
}

async function main(): Promise<void> {
  const inWindow = process.argv.includes("--window");
  const backend = await startBackend({ port: 0 });
  const products = addCatalog(backend);
  // The program's build talks to the stand-in's fixed port; Chromium is routed to any port.
  const front = await startFastCatalog({
    backendUrl: backend.url,
    port: inWindow ? STAND_IN_PORT : 0,
    products,
  });
  const runner = inWindow ? await windowRunner() : await chromiumRunner(backend, front.url);
  try {
    const where = inWindow ? "window (WebKitGTK)" : "Chromium";
    const openings: number[] = [];
    for (let round = 0; round < OPENINGS; round += 1) {
      openings.push(await runner.run<number>(openProbe, "/dashboard/orders", "/dashboard/pos"));
    }
    // In batches, so that one call stays within WebDriver's script time limit.
    const scanAll = async (codes: string[]) => {
      const timed: ([number, number, number] | null)[] = [];
      for (let from = 0; from < codes.length; from += 8) {
        const batch = codes.slice(from, from + 8);
        timed.push(...(await runner.run<typeof timed>(scanProbe, batch, KEY_GAP_MS)));
      }
      return timed;
    };
    const timed = await scanAll(scanCodes);
    const timedLoaded = await scanAll(loadedCodes);
    const checkouts: [number, number, number][] = [];
    for (let round = 0; round < CHECKOUTS; round += 4) {
      checkouts.push(
        ...(await runner.run<typeof checkouts>(checkoutProbe, Math.min(4, CHECKOUTS - round))),
      );
    }
    const scans = timed.filter((timing) => timing !== null);
    const loadedScans = timedLoaded.filter((timing) => timing !== null);
    console.log(`${where}, catalog of ${String(CATALOG_SIZE)} items`);
    console.log(`  open sales screen → first rows painted, first: ${openings[0]?.toFixed(1)} ms`);
    console.log(`  open sales screen → first rows painted, again: ${summary(openings.slice(1))}`);
    console.log(`  scan Enter → cart line painted: ${summary(scans.map(([total]) => total))}`);
    console.log(`    codes split by a stall between keys: ${String(timed.length - scans.length)}`);
    console.log(`    Enter → lookup request sent: ${summary(scans.map(([, before]) => before))}`);
    console.log(`    lookup on the wire: ${summary(scans.map(([, , wire]) => wire))}`);
    console.log(
      `    answer → line painted: ${summary(scans.map(([total, before, wire]) => total - before - wire))}`,
    );
    console.log(
      `  scan Enter → cart line painted, product on a loaded page: ${summary(loadedScans.map(([total]) => total))}`,
    );
    console.log(
      `    codes split by a stall between keys: ${String(timedLoaded.length - loadedScans.length)}`,
    );
    console.log(
      `  "Confirmar Cobro" → success screen painted: ${summary(checkouts.map(([total]) => total))}`,
    );
    console.log(
      `    click → charge request sent: ${summary(checkouts.map(([, before]) => before))}`,
    );
    console.log(`    charge on the wire: ${summary(checkouts.map(([, , wire]) => wire))}`);
    console.log(
      `    answer → success screen painted: ${summary(checkouts.map(([total, before, wire]) => total - before - wire))}`,
    );
  } finally {
    await runner.close();
    await front.close();
    await backend.close();
  }
}

void main().catch((failure: unknown) => {
  console.error(failure);
  process.exitCode = 1;
});
