// The restaurant floor plan in Chromium against the test backend: a free table is opened from
// the plan, a sale is charged to it at the point of sale, which holds the table for the next
// sale; the "Solo Carrito" view survives a restart; the plan then shows the table occupied by
// that order.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import { signIn } from "./sign-in";

const CAJA_2 = "654321";
const CASHIER_PIN = "5678";

function floorTable(page: Page, name: string) {
  return page.getByRole("button", { name: new RegExp(`^${name}`) });
}

describe.skipIf(buildUsesConfiguredBackend())("the floor plan in the browser", () => {
  const journey = useBrowserJourney();

  it("opens a free table from the plan, sells to it at the point of sale, which holds it, and sees it occupied", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2, pin: CASHIER_PIN, heading: "Punto de Venta" });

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

    const link = journey.backend.db
      .read("Module_RestaurantOrder")
      .find((row) => row.table_id === 1);
    const orderId = Number(link?.order_id);
    expect(orderId).toBeGreaterThan(0);

    // The screen holds the table it was opened for: after "Nueva Orden", and against another
    // choice in the selector.
    await page.getByRole("button", { name: "Nueva Orden" }).click();
    const table = page.getByRole("combobox", { name: "Mesa" });
    await expect.poll(() => table.textContent()).toMatch(/^M1/);
    await table.click();
    await page.getByRole("option", { name: "Sin mesa" }).click();
    await expect.poll(() => table.textContent()).toMatch(/^M1/);

    // "Solo Carrito" puts the cart in the left panel, and keeps it there over a restart.
    await page.getByRole("button", { name: "Ver", exact: true }).click();
    await page.getByRole("menuitem", { name: "Solo Carrito" }).click();
    await page.getByRole("heading", { name: "Artículos en el carrito" }).waitFor();
    expect(await page.getByRole("toolbar", { name: "Categorías" }).count()).toBe(0);
    await page.reload();
    await signIn(page, { pin: CASHIER_PIN, heading: "Punto de Venta" });
    await page.getByRole("heading", { name: "Artículos en el carrito" }).waitFor();

    await page.getByRole("link", { name: "Mesas" }).click();
    await expect.poll(() => m1.textContent()).toBe(`M1#${orderId}`);
    await m1.hover();
    await page.getByRole("tooltip").getByText("Mesa ocupada.").waitFor();
    await m1.click();
    await page.getByText("ACTUAL").waitFor();
    expect(await page.getByRole("button", { name: "Crear nueva orden" }).count()).toBe(0);
  });
});
