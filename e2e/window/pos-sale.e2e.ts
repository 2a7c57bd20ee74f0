// A cash sale in the real program: a product tapped on the sales screen, charged with a
// suggested bill and change, up to the success screen, and the order as the backend holds it.
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { type Backend, startBackend } from "../backend/server";
import { buildUsesConfiguredBackend, STAND_IN_PORT } from "../frontend-build";
import { clickButton, typePin, waitForScreen, waitForText } from "./page-actions";
import { type ShellSession, startShell } from "./shell-session";
import type { ElementReference, WebDriver } from "./webdriver";

// The product tile whose text holds `name`, once the grid has loaded it.
function productTile(driver: WebDriver, name: string): Promise<ElementReference> {
  return driver.waitFor<ElementReference>(
    `return [...document.querySelectorAll("button")].find(
       (button) => button.textContent.includes(${JSON.stringify(name)})) ?? null;`,
  );
}

const testIdText = (driver: WebDriver, testId: string) =>
  driver.execute<string | null>(
    `return document.querySelector('[data-testid="' + arguments[0] + '"]')?.textContent ?? null;`,
    testId,
  );

describe.skipIf(buildUsesConfiguredBackend())("a cash sale in the real window", () => {
  let backend: Backend;
  let session: ShellSession | undefined;

  beforeAll(async () => {
    backend = await startBackend({ port: STAND_IN_PORT });
  });
  afterAll(() => backend?.close());
  afterEach(async () => {
    await session?.stop();
    session = undefined;
  });

  it("charges a soda with a 2.000 bill and shows the change on the success screen", async () => {
    session = await startShell();
    const { driver } = session;
    await waitForText(driver, "Vincular Caja");
    await driver.sendKeys(await driver.findElement("#pin"), "654321");
    await clickButton(driver, "Activar Dispositivo");
    await waitForText(driver, "Iniciar sesion en Caja 2");
    await typePin(driver, "5678");
    await waitForScreen(driver, ["/dashboard/pos"], "Punto de Venta");
    const earlierOrders = new Set(backend.rows("Order").map((row) => row.id));

    // The category bar fills once the business's categories have arrived.
    await waitForText(driver, "Bebidas");
    await clickButton(driver, "Bebidas");
    await driver.click(await productTile(driver, "Coca-Cola 500 ml"));
    await driver.waitFor(
      `return document.querySelector('[data-testid="total"]')?.textContent === "$1.500"`,
    );
    await clickButton(driver, "Cobrar Orden");
    await waitForText(driver, "Cobro en Efectivo");
    expect(await testIdText(driver, "tender-total")).toBe("$1.500");
    await clickButton(driver, "$2.000");
    await driver.waitFor(
      `return document.querySelector('[data-testid="change"]')?.textContent === "$500"`,
    );
    await clickButton(driver, "Confirmar Cobro");
    await waitForText(driver, "¡Cobro Exitoso!");
    const summary = await testIdText(driver, "success-summary");
    expect(summary).toContain("Abonó con:$2.000");
    expect(summary).toContain("Vuelto:$500");

    const order = backend.rows("Order").find((row) => !earlierOrders.has(row.id));
    expect(order).toMatchObject({ total_amount: 150000, discount_total: 0, operator_id: 2 });
    const payments = backend
      .rows("OrderPayment")
      .filter((row) => row.order_id === order?.id)
      .map((link) => backend.rows("Payment").find((row) => row.id === link.payment_id));
    expect(payments).toEqual([expect.objectContaining({ amount: 150000, currency_id: 1 })]);
  });
});
