// The sales screen in Chromium against the test backend: a configured item, a weighed one, an
// open-price line and a scanned code go into the cart, which is still there after a restart
// that finds a damaged line beside them, and is then charged in cash with a discount and
// change, every amount with cents to two decimals; the sold cart stays sold over leaving the
// screen and a restart. A charge whose answer is lost is found recorded, never sent twice; a
// scan after a tap adds once. A scan while paying in cash, its Enter at once or late, adds to
// the sale and neither touches the amount nor charges; a scan on the success screen starts the
// next order. Items with names of any length are sold with every line's price and buttons
// inside the cart panel; in the window's 800 × 600 the success screen and the order history
// keep every control in view.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import {
  addLongNamedItems,
  expectControlsInView,
  expectInside,
  expectTextInside,
  HUGE_NAME,
  HUGE_NAME_BARCODE,
  LONG_NAME,
  LONG_WORD,
  sidewaysScrollers,
} from "./long-names";
import { signIn } from "./sign-in";

const CAJA_2 = "654321";
const CASHIER = { pin: "5678", heading: "Punto de Venta" };

// A scanner types the whole code 5 ms a key and ends with Enter (at once, or `enterLagMs` after
// the last key, as a wireless scanner or a suffix delay sends it), as trusted key presses into
// whatever has focus. Each key carries the time the scanner pressed it, as a real device's does,
// so a busy machine handing them over late cannot make them look like a person typing.
async function scan(page: Page, code: string, enterLagMs = 0): Promise<void> {
  const input = await page.context().newCDPSession(page);
  const start = Date.now() / 1000;
  for (const [index, key] of [...code, "Enter"].entries()) {
    const press = {
      key,
      text: key === "Enter" ? "\r" : key,
      windowsVirtualKeyCode: key === "Enter" ? 13 : key.toUpperCase().charCodeAt(0),
      timestamp: start + index * 0.005 + (key === "Enter" ? enterLagMs / 1000 : 0),
    };
    await input.send("Input.dispatchKeyEvent", { type: "keyDown", ...press });
    await input.send("Input.dispatchKeyEvent", { type: "keyUp", ...press });
  }
  await input.detach();
}

function cartLines(page: Page) {
  return page.getByRole("list", { name: "Líneas de la orden" }).getByTestId("cart-line");
}

// Every line's total and buttons, each line scrolled into view in turn, are inside the cart
// panel, and nothing in the panel scrolls sideways.
async function expectLinesInsideCartPanel(page: Page): Promise<void> {
  const panel = page
    .locator('[data-slot="card"]')
    .filter({ has: page.getByRole("heading", { name: "Órden Actual" }) });
  for (const line of await cartLines(page).all()) {
    await line.scrollIntoViewIfNeeded();
    await expectInside(
      [
        line.getByTestId("line-total"),
        line.getByRole("button", { name: "Restar" }),
        line.getByTestId("line-quantity"),
        line.getByRole("button", { name: "Sumar" }),
      ],
      panel,
    );
  }
  expect(await sidewaysScrollers(panel)).toEqual([]);
}

describe.skipIf(buildUsesConfiguredBackend())("the sales screen in the browser", () => {
  const journey = useBrowserJourney();

  it("fills a cart with a configured burger, 250 g of cheese, an open price and a scan, keeps it over a restart that drops a damaged line, charges it in cash with 20 % off and keeps it sold over a visit to the orders and a restart, then a soda in pesos and dollars whose answer is lost, scans after tapping a tile, and pauses and resumes an order", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2, ...CASHIER });

    const category = (name: string) =>
      page.getByRole("toolbar", { name: "Categorías" }).getByRole("button", { name }).click();
    await category("Cafetería");
    await page.getByRole("button", { name: /Hamburguesa Completa/ }).click();
    const configurator = page.getByRole("dialog");
    const add = configurator.getByRole("button", { name: "Agregar al pedido" });
    expect(await add.isDisabled()).toBe(true);
    await configurator.getByRole("button", { name: "A punto" }).click();
    await configurator.getByRole("button", { name: /Cheddar/ }).click();
    await add.click();

    await category("Fiambrería");
    await page.getByRole("button", { name: /Queso Cremoso/ }).click();
    await page.getByRole("button", { name: "1/4" }).click();
    await page.getByRole("button", { name: "Agregar", exact: true }).click();

    await category("Almacén");
    await page.getByRole("button", { name: /Varios/ }).click();
    const price = page.getByRole("textbox", { name: "Precio" });
    await price.fill("1,234.5");
    await page.getByRole("alert").getByText("se puede leer de más de una forma").waitFor();
    // A numeric keypad's decimal point.
    await price.fill("1234.5");
    await page.getByRole("button", { name: "Agregar al pedido" }).click();

    await scan(page, "7790895000997");
    await cartLines(page).filter({ hasText: "Coca-Cola 500 ml" }).waitFor();

    // 9.300 (burger with cheddar) + 3.000 (250 g at 12.000 per kg) + 1.234,5 + 1.500
    await expect.poll(() => page.getByTestId("subtotal").textContent()).toBe("$15.034,50");
    const names = () =>
      cartLines(page).evaluateAll((lines) =>
        lines.map((line) => line.querySelector("p")?.textContent),
      );
    expect(await names()).toEqual([
      "Hamburguesa Completa",
      "Queso Cremoso",
      "Varios",
      "Coca-Cola 500 ml",
    ]);
    await expect.poll(() => cartLines(page).nth(0).textContent()).toContain("Agregados: Cheddar");
    expect(await cartLines(page).nth(1).textContent()).toContain("250 gr");

    // A line damaged on disk is dropped with a notice; the others stay, and so does the screen.
    await page.evaluate((key) => {
      const stored = JSON.parse(localStorage.getItem(key) ?? "{}");
      stored.state.cart.broken = { cartKey: "broken", quantity: 1 };
      stored.state.pendingOrders = null;
      localStorage.setItem(key, JSON.stringify(stored));
    }, "supermercado-pos-store");
    await page.reload();
    await signIn(page, CASHIER);
    await page.getByText("Se descartó 1 artículo dañado del carrito guardado.").waitFor();
    expect(await names()).toEqual([
      "Hamburguesa Completa",
      "Queso Cremoso",
      "Varios",
      "Coca-Cola 500 ml",
    ]);
    expect(await page.getByTestId("subtotal").textContent()).toBe("$15.034,50");

    // 20 % off 15.034,50 is 3.006,90: a total whose cents end in 0 shows both decimals on the
    // cart, the cash panel and the success screen. The customer pays with a 20.000 suggestion.
    await page.getByRole("button", { name: "Más opciones" }).click();
    await page.getByRole("menuitem", { name: "Descuento / Recargo" }).click();
    await page.getByRole("dialog").getByPlaceholder("Ej: 10").fill("20");
    await page.getByRole("button", { name: "Aplicar Descuento" }).click();
    await expect.poll(() => page.getByTestId("total").textContent()).toBe("$12.027,60");
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    expect(await page.getByTestId("tender-total").textContent()).toBe("$12.027,60");
    await page.getByRole("button", { name: "$20.000" }).click();
    expect(await page.getByTestId("change").textContent()).toBe("$7.972,40");
    await page.getByRole("button", { name: "Confirmar Cobro" }).click();
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    const summary = await page.getByTestId("success-summary").textContent();
    expect(summary).toContain("Total cobrado:$12.027,60");
    expect(summary).toContain("Vuelto:$7.972,40");
    expect(summary).toContain("Abonó con:$20.000");

    // The sold cart is never offered for charging again: not after a visit to the order
    // history, not after a restart.
    const orders = journey.backend.rows("Order").length;
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    await page.getByRole("heading", { name: "Órdenes", exact: true }).waitFor();
    await page.getByRole("link", { name: "Punto de Venta" }).click();
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    await page.reload();
    await signIn(page, CASHIER);
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    expect(await page.getByTestId("success-summary").textContent()).toContain("Vuelto:$7.972,40");
    expect(await page.getByRole("button", { name: "Cobrar Orden" }).count()).toBe(0);
    expect(journey.backend.rows("Order")).toHaveLength(orders);
    await page.getByRole("button", { name: "Nueva Orden" }).click();
    await expect.poll(() => page.getByTestId("subtotal").textContent()).toBe("$0");

    // A 1.500 soda paid with 500 pesos and one dollar at 1.000.
    await scan(page, "7790895000997");
    await expect.poll(() => page.getByTestId("total").textContent()).toBe("$1.500");
    await page.getByRole("button", { name: "Otro" }).click();
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    const payments = page.getByRole("dialog", { name: "Pagos Manuales" });
    await payments.getByRole("textbox", { name: "Monto" }).fill("500");
    await payments.getByRole("button", { name: "Agregar Pago" }).click();
    const dollars = payments.getByTestId("payment-line").nth(1);
    await dollars.getByRole("combobox", { name: "Moneda" }).click();
    await page.getByRole("option", { name: "USD" }).click();
    await dollars.getByRole("textbox", { name: "Cotización" }).fill("1000");
    await dollars.getByRole("textbox", { name: "Monto" }).fill("1");
    await expect.poll(() => payments.getByTestId("entered").textContent()).toMatch(/1\.500$/);
    // The backend records this sale, but its answer never reaches the page: the sale is looked
    // up and shown, and recorded once.
    const ordersBefore = journey.backend.rows("Order").length;
    await page.route("**/rpc/dispatch_pos_order", async (route) => {
      const request = route.request();
      await fetch(journey.backend.url + new URL(request.url()).pathname, {
        method: "POST",
        headers: await request.allHeaders(),
        body: request.postData(),
      });
      await route.abort("connectionreset");
    });
    const lookUp = page.waitForRequest((request) =>
      new URL(request.url()).searchParams.has("metadata->posContext->>checkoutAttemptId"),
    );
    await payments.getByRole("button", { name: "Confirmar y Cobrar" }).click();
    await lookUp;
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    await page.unroute("**/rpc/dispatch_pos_order");
    expect(journey.backend.rows("Order")).toHaveLength(ordersBefore + 1);
    expect(await page.getByTestId("success-summary").textContent()).toContain(
      "Mixto (Múltiples métodos)",
    );
    // In the window's 800 × 600 the method's name wraps on its own side, apart from its label.
    await page.setViewportSize({ width: 800, height: 600 });
    const paidSummary = page.getByTestId("success-summary");
    const label = await paidSummary.getByText("Método:", { exact: true }).boundingBox();
    const method = await paidSummary.getByText("Mixto (Múltiples métodos)").boundingBox();
    expect((label?.x ?? 0) + (label?.width ?? 0)).toBeLessThan(method?.x ?? 0);
    await page.setViewportSize({ width: 1280, height: 800 });

    // A tapped tile keeps the focus: the scan's Enter adds the soda once, without pressing the
    // tile again.
    await page.getByRole("button", { name: "Nueva Orden" }).click();
    await category("Bebidas");
    await page.getByRole("button", { name: /Coca-Cola 500 ml/ }).click();
    await cartLines(page).filter({ hasText: "Coca-Cola 500 ml" }).waitFor();
    await scan(page, "7790895000997");
    // The keys are handled once `scan` returns, the press of a focused tile included.
    await expect.poll(() => cartLines(page).getByTestId("line-quantity").textContent()).toBe("2");
    expect(await cartLines(page).count()).toBe(1);
    expect(await page.getByTestId("subtotal").textContent()).toBe("$3.000");

    // The next customer's order waits while another is served, then comes back whole.
    await page.getByRole("button", { name: "Más opciones" }).click();
    await page.getByRole("menuitem", { name: "Pausar orden" }).click();
    await expect.poll(() => page.getByTestId("subtotal").textContent()).toBe("$0");
    await page.getByRole("button", { name: "Órdenes en espera" }).click();
    await page.getByRole("button", { name: "Retomar" }).click();
    await expect.poll(() => page.getByTestId("subtotal").textContent()).toBe("$3.000");
  });

  it("takes a scan at the cash tender, its Enter late or not, as a scan, not an amount nor a charge, and a scan on the success screen, after a restart, as the next order", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2, ...CASHIER });
    const orders = journey.backend.rows("Order").length;

    await scan(page, "7790895000997");
    await expect.poll(() => page.getByTestId("total").textContent()).toBe("$1.500");
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    const tender = page.getByRole("textbox", { name: "¿Con cuánto abona el cliente?" });
    await tender.fill("2000");
    // The field keeps the focus and its amount; the water joins the sale and the total, though
    // the scanner's Enter lags its code by 300 ms.
    await scan(page, "7798113300010", 300);
    await expect.poll(() => page.getByTestId("tender-total").textContent()).toBe("$2.400");
    expect(await tender.inputValue()).toBe("2000");
    expect(await tender.evaluate((field) => field === document.activeElement)).toBe(true);
    await scan(page, "7790000000000");
    await page.getByText("Producto no encontrado").waitFor();
    expect(await tender.inputValue()).toBe("2000");
    expect(journey.backend.rows("Order")).toHaveLength(orders);
    await page.getByText("El efectivo no cubre el total: faltan $400.").waitFor();

    // The cashier's own amount and Enter charge the sale as it now stands.
    await tender.fill("5000");
    await tender.press("Enter");
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    const summary = await page.getByTestId("success-summary").textContent();
    expect(summary).toContain("Total cobrado:$2.400");
    expect(summary).toContain("Abonó con:$5.000");
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);
    const sold = journey.backend
      .rows("OrderItem")
      .filter((item) => item.order_id === journey.backend.rows("Order").at(-1)?.id);
    expect(sold.map((item) => item.name_at_order).sort()).toEqual([
      "Agua Mineral 1,5 L",
      "Coca-Cola 500 ml",
    ]);

    // The first scan of the morning, on the success screen kept over the night, is the next
    // order's first item.
    await page.reload();
    await signIn(page, CASHIER);
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    await scan(page, "7798113300010");
    await cartLines(page).filter({ hasText: "Agua Mineral 1,5 L" }).waitFor();
    expect(await cartLines(page).count()).toBe(1);
    expect(await page.getByTestId("total").textContent()).toBe("$900");
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);
  });

  it("sells items named in 108 characters, in one word of 90 letters and in 10,000 characters beside a soda, every line's price and buttons inside the cart panel at 1280 px and at 800 × 600, the scan's toast a few lines high, and every control of the success screen and the order history in view at 800 × 600", async () => {
    addLongNamedItems(journey.backend);
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2, ...CASHIER });

    // The toast of the scan shows a few lines of the name, the whole of it as the hint.
    await scan(page, HUGE_NAME_BARCODE);
    const added = page
      .locator("[data-sonner-toast]")
      .filter({ has: page.getByTitle(`Agregado: ${HUGE_NAME}`, { exact: true }) });
    await added.waitFor();
    expect((await added.boundingBox())?.height).toBeLessThanOrEqual(150);

    await page
      .getByRole("toolbar", { name: "Categorías" })
      .getByRole("button", { name: "Almacén" })
      .click();
    await page.getByRole("button", { name: LONG_NAME }).click();
    await page.getByRole("button", { name: LONG_WORD }).click();
    await scan(page, "7790895000997");
    await expect.poll(() => cartLines(page).count()).toBe(4);
    for (const name of [HUGE_NAME, LONG_NAME, LONG_WORD]) {
      await cartLines(page).getByTitle(name, { exact: true }).waitFor();
    }
    await expectLinesInsideCartPanel(page);
    await page.setViewportSize({ width: 800, height: 600 });
    await expectLinesInsideCartPanel(page);
    // Beside the cart at that size, the products' side keeps its search, its buttons and its
    // tiles' prices within it.
    const products = page
      .locator('[data-slot="card"]')
      .filter({ has: page.getByTestId("product-scroll") });
    const tile = page.getByRole("button", { name: LONG_WORD });
    await tile.scrollIntoViewIfNeeded();
    await expectInside(
      [
        page.getByPlaceholder("Buscar artículo..."),
        page.getByRole("button", { name: "Ver", exact: true }),
        tile.getByText("$1.234"),
      ],
      products,
    );

    // 3 × 1.234 + 1.500
    await expect.poll(() => page.getByTestId("total").textContent()).toBe("$5.202");
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    const tender = page.getByRole("textbox", { name: "¿Con cuánto abona el cliente?" });
    await tender.fill("6000");
    await tender.press("Enter");
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    const order = journey.backend.rows("Order").at(-1);
    const sold = journey.backend.rows("OrderItem").filter((item) => item.order_id === order?.id);
    expect(sold.map((item) => item.name_at_order).sort()).toEqual(
      [LONG_WORD, "Coca-Cola 500 ml", LONG_NAME, HUGE_NAME].sort(),
    );

    // In the window's 800 × 600 the success screen's buttons are in view, their labels within.
    const printButtons = ["Imprimir Ticket", "Imprimir Comanda"].map((name) =>
      page.getByRole("button", { name }),
    );
    await expectTextInside(printButtons);
    await expectControlsInView(page, [
      ...printButtons,
      page.getByRole("button", { name: "Nueva Orden" }),
    ]);

    // So is every control of the order list, row by row, with nothing to scroll sideways; so
    // are the bulk change's once a row is chosen.
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    const orderRows = page.getByRole("row").filter({ has: page.getByRole("cell") });
    await orderRows.first().waitFor();
    await expectControlsInView(page, [
      page.getByPlaceholder("Buscar por ID o cliente..."),
      page.getByRole("combobox", { name: "Canal" }),
      page.getByRole("button", { name: "Filtrar por fecha" }),
      page.getByTitle("Refrescar órdenes"),
      page.getByRole("checkbox", { name: "Select all" }),
      page.getByRole("button", { name: "Cobro", exact: true }),
      page.getByRole("button", { name: "Estado", exact: true }),
      page.getByRole("columnheader", { name: "Estado de Impresión" }),
    ]);
    for (const row of await orderRows.all()) {
      await expectControlsInView(page, [
        row.getByRole("cell").first(),
        row.getByRole("cell").nth(-2),
        row.getByRole("button", { name: "Abrir menú" }),
      ]);
    }
    expect(await sidewaysScrollers(page.locator("main"))).toEqual([]);
    await page.getByRole("checkbox", { name: "Select row" }).first().click();
    await expectControlsInView(page, [
      page.getByRole("combobox", { name: "Marcar como" }),
      page.getByRole("button", { name: "Guardar" }),
    ]);

    // The order's detail keeps every line's amount and the total inside its panel.
    await page.getByRole("row").nth(1).getByRole("button", { name: "Abrir menú" }).click();
    await page.getByRole("menuitem", { name: "Ver detalle" }).click();
    const detail = page.getByRole("dialog");
    await detail.getByText(LONG_WORD).waitFor();
    for (const size of [
      { width: 800, height: 600 },
      { width: 1280, height: 800 },
    ]) {
      await page.setViewportSize(size);
      // Three lines of $1.234; the subtotal, the total and the amount paid.
      const amounts = [
        ...(await detail.getByText("$ 1.234").all()),
        ...(await detail.getByText("$ 5.202").all()),
      ];
      expect(amounts).toHaveLength(6);
      for (const amount of amounts) {
        await amount.scrollIntoViewIfNeeded();
        await expectInside([amount], detail);
      }
    }
  });
});
