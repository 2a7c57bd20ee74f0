// The terminal in Chromium against a backend that answers in its leanest forms: nulls for
// figures over no rows, keys left out where the screens have a fallback, an order's status as
// the list its join built, a price left empty, a shift close that returns nothing, an order
// without a number, surcharge or discount, with nulls in its metadata, a delivery's street number
// kept as a number, a booking without a period and a combo whose parts have no price; a pickup
// numbered with a text and without a price, a business without a name, a shop without a branch
// and a choice without its option's name. An administrator reads a day without sales on the
// dashboard, finds a paid order in the list and opens it, sees its queued receipt printed by
// this terminal, does the same with the lean order and the pickup, finds the lean order's taker
// and the pickup's payment in their shift's count, finds the priceless product among the others
// on the sales grid and closes the shift. A product that can't be read whole is left off the
// grid, the others shown, and the grid stops asking for more. From an order's panel, in queue
// mode, a comanda whose job comes back without its reprint mark and whose answer is lost is
// found queued once; a receipt whose look-up fails is told in doubt, and the next press finds it
// queued and sends nothing.
import { describe, expect, it } from "vitest";
import { createPosOrder, createPrintJob } from "@/data/orders/service";
import type { DispatchOrderParams } from "@/data/orders/types";
import { createShift } from "@/data/shifts/service";
import { DEMO, saleLine } from "../backend/seed";
import { connect } from "../backend/testing";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import { pairedTerminalSettings, shellStandIn } from "./shell-stand-in";
import { signIn } from "./sign-in";

const [, CAJA_2] = DEMO.terminals;
const [ADMIN, CASHIER] = DEMO.operators;
const PRINT = "plugin:thermal-printer|print_thermal_printer";
// Long enough for a grid that keeps asking for a next page to show it: such a grid asked about
// eighteen times a second.
const QUIET_WINDOW_MS = 3_000;

describe.skipIf(buildUsesConfiguredBackend())("lean backend answers in the browser", () => {
  const journey = useBrowserJourney({ sparse: true });

  // A page of Caja 2, paired with the device token given and with these printer settings.
  const openCaja2 = (deviceToken: string, settings: Record<string, string>) =>
    journey.openPage(pairedTerminalSettings(CAJA_2, deviceToken, settings));

  it("shows a day without sales, a paid order, a lean one and a pickup with their details, prints their queued receipts, counts their shift, sells beside a priceless product and closes the shift", async () => {
    // Caja 2, paired and with its own receipt printer, has an open shift.
    const session = await connect(journey.backend, CAJA_2.pairingCode, ADMIN.pin);
    await createShift(session.client, {
      terminalId: CAJA_2.id,
      operatorId: ADMIN.id,
      openingCash: 0,
      openingBalances: [],
    });
    const page = await openCaja2(session.deviceToken, {
      receiptPrinterName: "Caja Termica",
      receiptPrinterSize: "80mm",
    });
    await page.goto(journey.frontend.url);
    await signIn(page, { pin: ADMIN.pin, heading: "Resumen del Negocio" });

    // From half past eleven at night neither today nor yesterday sold anything.
    // Chosen with the keys, each once the list has taken the one before: the list moves the
    // focus to its chosen hour only after it opens, which a loaded machine can delay past the
    // next key.
    const startTime = page.getByRole("combobox", { name: "Hora desde" });
    const focused = () => page.evaluate(() => document.activeElement?.textContent ?? "");
    await startTime.focus();
    await page.keyboard.press("Enter");
    await expect.poll(focused).toBe("Todo el día");
    await page.keyboard.press("End");
    await expect.poll(focused).toBe("23:30 hs");
    await page.keyboard.press("Enter");
    await expect.poll(() => startTime.textContent()).toBe("23:30 hs");
    // The empty lists show once the summary has come.
    await page.getByText("No hay órdenes recientes.").waitFor();
    await page.getByText("No hay ventas suficientes para mostrar.").waitFor();
    expect(await page.getByText("Esperando primeras ventas...").count()).toBe(2);
    expect(await page.getByRole("alert").count()).toBe(0);

    // A paid sale of two sodas; its status comes as a list of one.
    const sale = await createPosOrder(session.client, {
      businessId: DEMO.businessId,
      shopId: DEMO.shopId,
      terminalId: CAJA_2.id,
      operatorId: ADMIN.id,
      shiftId: null,
      paymentMethod: "CASH",
      totalAmount: 300000,
      customerNote: "",
      // The seed's sale lines are the point of sale's, typed loosely as backend rows.
      items: {
        a: saleLine(1, "Coca-Cola 500 ml", 150000, 2),
      } as unknown as DispatchOrderParams["items"],
      metadata: {},
      priceListId: null,
      discountTotal: 0,
      surchargeTotal: 0,
    });
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    const row = page.getByRole("row").filter({ hasText: `#${sale.localId}` });
    await row.getByText("Completado").waitFor();
    await row.getByRole("button", { name: "Abrir menú" }).click();
    await page.getByRole("menuitem", { name: "Ver detalle" }).click();
    const detail = page.getByRole("dialog");
    await detail.getByText(`Detalle de la orden #${sale.localId}`).waitFor();
    await detail.getByText("Coca-Cola 500 ml").waitFor();
    await detail.getByText("Cant: 2").waitFor();
    expect(await detail.getByText("Ocurrió un error o la orden no existe.").count()).toBe(0);

    // Another terminal queues an order's receipt; this one claims and prints it. What it
    // printed, and the job as the backend holds it then.
    const printQueuedReceipt = async (orderId: number) => {
      const queued = await createPrintJob(session.client, {
        order_id: orderId,
        business_id: DEMO.businessId,
        branch_id: DEMO.branchId,
        shop_id: DEMO.shopId,
        job_type: "CUSTOMER_RECEIPT",
        status: "PENDING",
        job_metadata: { item_ids: [] },
      });
      await page.getByText(`Ticket remoto #${String(orderId)} impreso.`).waitFor();
      return {
        printed: JSON.stringify((await shellStandIn(page)).printed.at(-1)),
        job: journey.backend.rows("OrderPrintJob").find((row) => row.id === queued.id),
      };
    };
    const sold = await printQueuedReceipt(sale.orderId);
    expect((await shellStandIn(page)).commands).toContain(PRINT);
    expect(sold.job).toMatchObject({ status: "PRINTED", error_log: null });

    // An order taken by phone comes in every lean form: without a number, delivered to a street
    // number kept as a number, with a booking without a period, no discount and a null
    // surcharge, nulls in its metadata and a combo whose parts have no price. It is listed by
    // its id and opens whole, leaving out only the booking's dates.
    const phone = journey.backend.rows("Order").find((order) => order.local_id === null);
    if (!phone) throw new Error("the sparse demo data has no order without a number");
    await page.keyboard.press("Escape");
    await detail.waitFor({ state: "hidden" });
    const phoneRow = page
      .getByRole("row")
      .filter({ has: page.getByRole("cell", { name: `#${String(phone.id)}`, exact: true }) });
    await phoneRow.getByRole("button", { name: "Abrir menú" }).click();
    await page.getByRole("menuitem", { name: "Ver detalle" }).click();
    await detail.getByText(`Detalle de la orden #${String(phone.id)}`).waitFor();
    await detail.getByText("Av. Siempre Viva 742, Dpto 3B").waitFor();
    await detail.getByText("Envío a domicilio").waitFor();
    await detail.getByText("- 2x Medialuna").waitFor();
    await detail.getByText("Costo de envío").waitFor();
    expect(
      await Promise.all(
        ["Fecha de Inicio", "Descuento", "Recargo", "Ocurrió un error o la orden no existe."].map(
          (text) => detail.getByText(text).count(),
        ),
      ),
    ).toEqual([0, 0, 0, 0]);

    // Its receipt, queued elsewhere, prints here through the queue with the combo and its parts.
    const phoneReceipt = await printQueuedReceipt(Number(phone.id));
    for (const text of [`ORDEN #${String(phone.id)}`, "Combo Desayuno", "- 1x Cafe", "4.000,00"])
      expect(phoneReceipt.printed).toContain(text);
    expect(phoneReceipt.job).toMatchObject({ status: "PRINTED", error_log: null });

    // A breakfast picked up at the counter in the same shift comes leaner still: its shop
    // numbered it with a text, its pickup has no price, its business no name, its shop no branch
    // and its coffee's milk no option's name. It is listed, printed and counted by that number
    // as it came, and opens whole under it, with no cost of delivery.
    const pickup = journey.backend
      .rows("Order")
      .find((order) => order.shift_id === phone.shift_id && order.id !== phone.id);
    if (!pickup) throw new Error("the sparse demo data has no pickup");
    const pickupNumber = `#${String(pickup.local_id)}`;
    expect(pickupNumber).toBe("#A-17");
    await page.keyboard.press("Escape");
    await detail.waitFor({ state: "hidden" });
    const pickupRow = page
      .getByRole("row")
      .filter({ has: page.getByRole("cell", { name: pickupNumber, exact: true }) });
    await pickupRow.getByRole("button", { name: "Abrir menú" }).click();
    await page.getByRole("menuitem", { name: "Ver detalle" }).click();
    await detail.getByText(`Detalle de la orden ${pickupNumber}`).waitFor();
    await detail.getByText("Retiro en tienda").waitFor();
    await detail.getByText("> Leche", { exact: true }).waitFor();
    await detail.getByText("Medialuna").waitFor();
    expect(
      await Promise.all(
        ["Costo de envío", "Dirección:", "Ocurrió un error o la orden no existe."].map((text) =>
          detail.getByText(text).count(),
        ),
      ),
    ).toEqual([0, 0, 0]);

    // Its receipt, queued elsewhere, prints here under the business's fallback name, with the
    // milk by its group alone.
    const pickupReceipt = await printQueuedReceipt(Number(pickup.id));
    for (const text of [
      '"Negocio"',
      `ORDEN ${pickupNumber}`,
      '" > Leche"',
      "Medialuna",
      "3.500,00",
    ])
      expect(pickupReceipt.printed).toContain(text);
    expect(pickupReceipt.job).toMatchObject({ status: "PRINTED", error_log: null });

    // Its shift counts it: who took it is among the people involved. The terminal's menu sends
    // the count to the web panel, so it is reached at its address, within the running app.
    await page.evaluate(
      (to) => window.history.pushState(window.history.state, "", to),
      `/dashboard/cash-management?shiftId=${String(phone.shift_id)}`,
    );
    await page.getByRole("heading", { name: "Cajas y Turnos" }).waitFor();
    const count = page.getByRole("dialog", { name: `Arqueo #${String(phone.shift_id)}` });
    const staff = count.locator("dt:text-is('Personal Involucrado') + dd");
    await staff.getByText(CASHIER.name).waitFor();
    expect(await staff.getByText(ADMIN.name).count()).toBe(1);
    // The pickup's card payment is among the shift's card sales, and listed by its number.
    await count.getByText("$3.500,00").waitFor();
    await count.getByRole("tab", { name: "Pagos" }).click();
    await count.getByRole("row").filter({ hasText: pickupNumber }).getByText("$3.500,00").waitFor();
    await page.keyboard.press("Escape");
    await count.waitFor({ state: "hidden" });

    // The open-price product has no price at all; the grid shows it with the others.
    await page.getByRole("link", { name: "Punto de Venta" }).click();
    await page.getByRole("heading", { name: "Punto de Venta" }).waitFor();
    await page
      .getByRole("toolbar", { name: "Categorías" })
      .getByRole("button", { name: "Almacén" })
      .click();
    await page.getByRole("button", { name: /Varios/ }).waitFor();
    await page.getByRole("button", { name: /Alfajor de Chocolate/ }).waitFor();
    expect(await page.getByText("No se pudieron cargar los artículos.").count()).toBe(0);

    // The close function returns nothing: an answer without error is the close.
    await page.getByRole("button", { name: "Más opciones" }).click();
    await page.getByRole("menuitem", { name: "Cierre de Caja (Arqueo)" }).click();
    await page.getByLabel("Efectivo contado (ARS)").fill("3000");
    await page.getByRole("button", { name: "Cerrar y Salir" }).click();
    await page.getByText("Caja cerrada. ¡Buen trabajo!").waitFor();
    await page.getByRole("heading", { name: "Apertura de Caja" }).waitFor();
    expect(
      journey.backend
        .rows("PosShift")
        .filter((shift) => shift.terminal_id === CAJA_2.id && shift.id !== phone.shift_id),
    ).toEqual([expect.objectContaining({ status: "CLOSED", closed_by_operator_id: ADMIN.id })]);
  });

  it("queues a comanda and a receipt from an order's panel, their answers lost: each queued once and told so, the receipt after its failed look-up on the next press", async () => {
    const session = await connect(journey.backend, CAJA_2.pairingCode, ADMIN.pin);
    const page = await openCaja2(session.deviceToken, {
      receiptPrinterName: "queue",
      kitchenPrinterName: "queue",
    });
    // An order taken at the counter, not yet paid nor sent to the kitchen.
    const order = await createPosOrder(session.client, {
      businessId: DEMO.businessId,
      shopId: DEMO.shopId,
      terminalId: CAJA_2.id,
      operatorId: ADMIN.id,
      shiftId: null,
      payments: [],
      totalAmount: 300000,
      customerNote: "",
      items: {
        a: saleLine(1, "Coca-Cola 500 ml", 150000, 2),
      } as unknown as DispatchOrderParams["items"],
      metadata: {},
      priceListId: null,
      discountTotal: 0,
      surchargeTotal: 0,
    });
    const jobs = (jobType: string) =>
      journey.backend
        .rows("OrderPrintJob")
        .filter((job) => job.order_id === order.orderId && job.job_type === jobType);
    const sent = (jobType: string) =>
      journey.backend.requests.filter(
        (request) =>
          request.method === "POST" &&
          request.path === "/rest/v1/OrderPrintJob" &&
          (request.body as { job_type?: string }).job_type === jobType,
      );

    // Every job reaches the backend and its answer is lost on the way back; the first look-up
    // of the receipt fails too.
    let lookUpsToFail = 0;
    await page.route(
      (url) => url.pathname === "/rest/v1/OrderPrintJob",
      async (route) => {
        const request = route.request();
        const url = new URL(request.url());
        if (request.method() === "POST") {
          await route.fetch({ url: journey.backend.url + url.pathname + url.search });
          await route.abort("connectionreset");
        } else if (url.searchParams.get("select") === "*" && lookUpsToFail > 0) {
          lookUpsToFail -= 1;
          await route.fulfill({ status: 503, json: { message: "Service Unavailable" } });
        } else {
          await route.fallback();
        }
      },
    );
    await page.goto(journey.frontend.url);
    await signIn(page, { pin: ADMIN.pin, heading: "Resumen del Negocio" });
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    const row = page.getByRole("row").filter({ hasText: `#${order.localId}` });
    await row.getByRole("button", { name: "Abrir menú" }).click();
    await page.getByRole("menuitem", { name: "Ver detalle" }).click();
    const detail = page.getByRole("dialog");
    await detail.getByText(`Detalle de la orden #${order.localId}`).waitFor();

    // The comanda is read back without its reprint mark, which is no reprint: the one sent.
    await detail.getByRole("button", { name: "Imprimir Comanda" }).click();
    await page.getByText("Comanda enviada a la cola de impresión").waitFor();
    expect(jobs("COMANDA")).toMatchObject([
      { status: "PENDING", job_metadata: { item_ids: expect.any(Array), is_reprint: false } },
    ]);
    expect(sent("COMANDA")).toHaveLength(1);
    expect(await detail.getByRole("alert").count()).toBe(0);

    // The receipt's look-up fails: it may be queued, and the panel says where to check.
    lookUpsToFail = 1;
    await detail.getByRole("button", { name: "Imprimir Ticket" }).click();
    await detail
      .getByRole("alert")
      .getByText(
        "No se pudo confirmar si se registró: puede haberse registrado. " +
          "Revisá las impresiones de la orden en Historial de Órdenes antes de repetir.",
      )
      .waitFor();
    await detail.getByRole("button", { name: "Imprimir Ticket" }).click();
    await page.getByText("Ticket enviado a la cola de impresión").waitFor();
    await detail.getByRole("alert").waitFor({ state: "detached" });
    expect(jobs("CUSTOMER_RECEIPT")).toMatchObject([{ status: "PENDING" }]);
    expect(sent("CUSTOMER_RECEIPT")).toHaveLength(1);
    expect(jobs("COMANDA")).toHaveLength(1);
  });

  it("leaves a product with a part it can't read off the grid, shows the others and stops asking", async () => {
    // The coffee's own milk group has lost its maximum: the coffee can't be read whole, and is
    // never sold without the choice.
    const milk = journey.backend.db.read("VariantGroup").find((group) => group.name === "Leche");
    if (!milk) throw new Error("the demo data has no milk group");
    journey.backend.db.update("VariantGroup", milk, { max_selections: null });
    const session = await connect(journey.backend, CAJA_2.pairingCode, CASHIER.pin);
    const page = await openCaja2(session.deviceToken, {});
    await page.goto(journey.frontend.url);
    await signIn(page, { pin: CASHIER.pin, heading: "Punto de Venta" });

    await page.getByRole("button", { name: /Medialuna/ }).waitFor();
    await page.getByRole("button", { name: /Combo Desayuno/ }).waitFor();
    await page.getByText("No se pudo leer 1 registro del servidor; no se muestra.").waitFor();
    expect(await page.getByRole("button", { name: /^Café/ }).count()).toBe(0);

    // The backend sent as many rows as it counts, the one left out among them: the grid asks for
    // no second page, and once it has settled it asks the items table for nothing more.
    await page.getByText("Cargando más artículos...").waitFor({ state: "hidden" });
    const itemReads = () =>
      journey.backend.requests
        .filter((request) => request.method === "GET" && request.path === "/rest/v1/Item")
        .map((request) => new URLSearchParams(request.search).get("offset"));
    const settled = itemReads();
    expect(settled).toEqual(["0"]);
    await page.waitForTimeout(QUIET_WINDOW_MS);
    expect(itemReads()).toEqual(settled);
    expect(await page.getByText("Cargando más artículos...").count()).toBe(0);
  });
});
