// Stock control in Chromium against the test backend: an administrator adds stock of a weighed
// item typed in kilograms, transfers part of it to the other branch, and finds both movements
// in the branch's history.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { type Backend, startBackend } from "../backend/server";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { launchChromium, newJourneyContext } from "./chromium";
import { type FrontendServer, serveFrontend } from "./frontend-server";

const CAJA_2_CODE = "654321";
const ADMIN_PIN = "1234";
const QUESO = 4;

let browser: Browser;
let frontend: FrontendServer;
let backend: Backend;
let context: BrowserContext | undefined;

async function signInAsAdmin(page: Page): Promise<void> {
  await page.goto(frontend.url);
  await page.getByPlaceholder("--- ---").fill(CAJA_2_CODE);
  await page.getByRole("button", { name: "Activar Dispositivo" }).click();
  for (const digit of ADMIN_PIN) {
    await page.getByRole("button", { name: digit, exact: true }).click();
  }
  await page.getByRole("heading", { name: "Resumen del Negocio" }).waitFor();
}

function stockOf(branchId: number, itemId: number): number {
  const row = backend.db
    .read("BranchItem")
    .find((candidate) => candidate.branch_id === branchId && candidate.item_id === itemId);
  return Number(row?.current_stock);
}

function stockCell(page: Page, text: string) {
  return page
    .getByRole("row")
    .filter({ hasText: "Queso Cremoso" })
    .getByRole("cell", { name: text, exact: true });
}

describe.skipIf(buildUsesConfiguredBackend())("stock control in the browser", () => {
  beforeAll(async () => {
    [browser, frontend, backend] = await Promise.all([
      launchChromium(),
      serveFrontend(),
      startBackend({ port: 0 }),
    ]);
  });
  afterAll(async () => {
    await Promise.all([browser?.close(), frontend?.close(), backend?.close()]);
  });
  beforeEach(() => backend.reset());
  afterEach(async () => {
    await context?.close();
    context = undefined;
  });

  it("adds a weighed item typed in kilograms, transfers grams of it to the other branch and lists both movements", async () => {
    context = await newJourneyContext(browser, { backend });
    const page = await context.newPage();
    await signInAsAdmin(page);
    const before = { home: stockOf(1, QUESO), north: stockOf(2, QUESO) };

    await page.getByRole("link", { name: "Inventario / Stock" }).click();
    await page.getByRole("heading", { name: "Inventario" }).waitFor();
    // The demo's morning sales left 4750 g of cheese in the home branch.
    expect(before.home).toBe(4750);
    await stockCell(page, "4,75 kg").waitFor();

    await page.getByRole("button", { name: "Acciones de Queso Cremoso" }).click();
    await page.getByRole("menuitem", { name: "Ajuste rápido" }).click();
    const quick = page.getByRole("dialog", { name: "Ajuste Rápido" });
    await quick.getByRole("combobox", { name: "Unidad de la cantidad" }).click();
    await page.getByRole("option", { name: "kg", exact: true }).click();
    await quick.getByRole("textbox", { name: "Cantidad" }).fill("1,25");
    await quick.getByText("Se sumará al stock.").waitFor();
    await quick.getByRole("button", { name: "Registrar Movimiento" }).click();
    await page.getByText("Movimiento registrado exitosamente").waitFor();
    await stockCell(page, "6 kg").waitFor();
    expect(stockOf(1, QUESO)).toBe(6000);

    await page.getByRole("button", { name: "Acciones de Queso Cremoso" }).click();
    await page.getByRole("menuitem", { name: "Transferir stock" }).click();
    const transfer = page.getByRole("dialog", { name: "Transferir Stock" });
    await transfer.getByRole("combobox", { name: "Seleccione una sucursal" }).click();
    await page.getByRole("option", { name: "Sucursal Norte" }).click();
    await transfer.getByLabel("Cantidad a transferir").fill("250");
    await transfer.getByRole("button", { name: "Transferir" }).click();
    await page.getByText("Transferencia registrada exitosamente").waitFor();
    await stockCell(page, "5,75 kg").waitFor();
    expect(stockOf(1, QUESO)).toBe(5750);
    expect(stockOf(2, QUESO)).toBe(before.north + 250);

    await page.getByRole("tab", { name: "Movimientos y Auditorías" }).click();
    const history = page.getByTestId("activity-row");
    await history.filter({ hasText: "Transferencia" }).filter({ hasText: "-250" }).waitFor();
    await history.filter({ hasText: "Ingreso" }).filter({ hasText: "+1250" }).waitFor();
    const [newest, previous] = await history.evaluateAll((rows) =>
      rows.slice(0, 2).map((row) => row.textContent ?? ""),
    );
    expect(newest).toContain("Transferencia");
    expect(newest).toContain("Queso Cremoso");
    expect(previous).toContain("Ingreso");
    // The operator acted with the linked user of the business owner.
    expect(previous).toContain("Lucía DueñaPanel Web (Admin)");
  });
});
