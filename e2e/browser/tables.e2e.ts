// The restaurant floor plan in Chromium against the test backend: a free table is opened from
// the plan, a sale is charged to it at the point of sale, and the plan then shows it occupied
// by that order.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type Backend, startBackend } from "../backend/server";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { launchChromium, newJourneyContext } from "./chromium";
import { type FrontendServer, serveFrontend } from "./frontend-server";

const CAJA_2 = "654321";
const CASHIER_PIN = "5678";

let browser: Browser;
let frontend: FrontendServer;
let backend: Backend;
let context: BrowserContext | undefined;

function floorTable(page: Page, name: string) {
  return page.getByRole("button", { name: new RegExp(`^${name}`) });
}

describe.skipIf(buildUsesConfiguredBackend())("the floor plan in the browser", () => {
  beforeAll(async () => {
    [browser, frontend, backend] = await Promise.all([
      launchChromium(),
      serveFrontend(),
      startBackend({ port: 0 }),
    ]);
  });
  afterAll(async () => {
    await context?.close();
    await Promise.all([browser?.close(), frontend?.close(), backend?.close()]);
  });

  it("opens a free table from the plan, sells to it at the point of sale and sees it occupied", async () => {
    context = await newJourneyContext(browser, { backend });
    const page = await context.newPage();
    await page.goto(frontend.url);
    await page.getByPlaceholder("--- ---").fill(CAJA_2);
    await page.getByRole("button", { name: "Activar Dispositivo" }).click();
    for (const digit of CASHIER_PIN) {
      await page.getByRole("button", { name: digit, exact: true }).click();
    }
    await page.getByRole("heading", { name: "Punto de Venta" }).waitFor();

    await page.getByRole("link", { name: "Mesas" }).click();
    const m1 = floorTable(page, "M1");
    await m1.click();
    await page.getByText("Historial: M1").waitFor();
    await page.getByText("Sin órdenes previas.").waitFor();
    await page.getByRole("button", { name: "Crear nueva orden" }).click();

    await page.getByRole("heading", { name: "Punto de Venta" }).waitFor();
    await expect.poll(() => page.getByRole("combobox", { name: "Mesa" }).textContent()).toBe("M1");
    await page.getByRole("button", { name: /Agua Mineral 1,5 L/ }).click();
    await expect.poll(() => page.getByTestId("total").textContent()).toBe("$900");
    await page.getByRole("button", { name: "Virtual" }).click();
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    await page.getByText(/• En Mesa/).waitFor();

    const link = backend.db.read("Module_RestaurantOrder").find((row) => row.table_id === 1);
    const orderId = Number(link?.order_id);
    expect(orderId).toBeGreaterThan(0);

    await page.getByRole("link", { name: "Mesas" }).click();
    await expect.poll(() => m1.textContent()).toBe(`M1#${orderId}`);
    await m1.hover();
    await page.getByRole("tooltip").getByText("Mesa ocupada.").waitFor();
    await m1.click();
    await page.getByText("ACTUAL").waitFor();
    expect(await page.getByRole("button", { name: "Crear nueva orden" }).count()).toBe(0);
  });
});
