// Printing in the real program: the printer settings page lists the printers of the directory
// spool (its printers.json), and tickets queued by another terminal are claimed by this one's
// spooler, rendered by the printer service and written to the spool as ESC/POS bytes. An order
// left open yesterday is found in the list, printed again and reopened at the point of sale.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { createPosOrder, createPrintJob } from "@/data/orders/service";
import type { DispatchOrderParams } from "@/data/orders/types";
import { createShift } from "@/data/shifts/service";
import { saleLine } from "../backend/seed";
import type { RecordedRequest } from "../backend/server";
import { connect, type Session } from "../backend/testing";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { ADMIN, clickButton, signIn, waitForText } from "./page-actions";
import { useWindowJourney } from "./shell-session";
import type { ElementReference, WebDriver } from "./webdriver";

const APP_FOLDER = "com.quelvora.pos";

// Follows a sidebar link once it is there. A click that lands while the home screen is still
// settling can be lost, so it is given again, as a person would, after a short look; the last
// click gets the whole limit, which a slow navigation on a busy machine may need.
async function openFromSidebar(driver: WebDriver, path: string): Promise<void> {
  const link = `a[href="${path}"]`;
  await driver.waitFor(`return document.querySelector('${link}') !== null`);
  const arrived = `return location.pathname === "${path}"`;
  for (let attempt = 1; attempt < 3; attempt += 1) {
    await driver.click(await driver.findElement(link));
    if (await driver.waitFor(arrived, 3_000).catch(() => false)) return;
  }
  await driver.click(await driver.findElement(link));
  await driver.waitFor(arrived);
}

// Opens the nth select of the page and picks the option with that text, as a person would.
async function choose(driver: WebDriver, selectIndex: number, option: string): Promise<void> {
  const trigger = await driver.execute<ElementReference>(
    `return document.querySelectorAll('[role="combobox"]')[arguments[0]];`,
    selectIndex,
  );
  await driver.click(trigger);
  const findOption = `return [...document.querySelectorAll('[role="option"]')].find(
     (candidate) => candidate.textContent === ${JSON.stringify(option)}) ?? null;`;
  await driver.waitFor(findOption);
  await driver.click(await driver.execute<ElementReference>(findOption));
  await driver.waitFor(`return document.querySelectorAll('[role="option"]').length === 0`);
}

function spooledJobs(dataHome: string): Buffer[] {
  const folder = path.join(dataHome, APP_FOLDER, "jobs");
  try {
    return readdirSync(folder)
      .filter((name) => name.endsWith(".prn"))
      .sort()
      .map((name) => readFileSync(path.join(folder, name)));
  } catch {
    return [];
  }
}

// Waits until `condition` holds, and fails with `what` after the journeys' limit.
async function until(condition: () => boolean, what: string) {
  await expect.poll(condition, { message: `waiting for ${what}` }).toBe(true);
}

async function waitForJobs(dataHome: string, count: number) {
  await until(() => spooledJobs(dataHome).length >= count, `${count} jobs in the spool`);
  return spooledJobs(dataHome);
}

// The spooler's poll for the business's pending jobs, and a spooler's claim of one job.
const JOBS_PATH = "/rest/v1/OrderPrintJob";
const isPoll = (request: RecordedRequest) =>
  request.method === "GET" && request.path === JOBS_PATH && request.search.includes("PENDING");
const isClaimOf = (jobId: number) => (request: RecordedRequest) =>
  request.method === "PATCH" &&
  request.path === JOBS_PATH &&
  request.search.includes(`id=eq.${jobId}`) &&
  request.search.includes("status=eq.PENDING");

const bytes = (...values: number[]) => Buffer.from(values);
const JOB_START = bytes(0x1b, 0x40, 0x1b, 0x74, 0x06);
const CUT = bytes(0x1d, 0x56, 0x41, 0x00);
const DRAWER_PULSE = bytes(0x1b, 0x70, 0x00, 0x32, 0x32);

// Two coffees and a croissant sold by the cashier of a terminal, paid in cash unless told.
function coffeeSale(terminalId: number, extra: Partial<DispatchOrderParams> = {}) {
  const sale: DispatchOrderParams = {
    businessId: 1,
    shopId: 1,
    terminalId,
    operatorId: 2,
    shiftId: null,
    paymentMethod: "CASH",
    totalAmount: 460000,
    customerNote: "",
    // The seed's sale lines are the point of sale's, typed loosely as backend rows.
    items: {
      a: saleLine(7, "Café", 200000, 2),
      b: saleLine(10, "Medialuna", 60000, 1),
    } as unknown as DispatchOrderParams["items"],
    metadata: {},
    priceListId: null,
    discountTotal: 0,
    surchargeTotal: 0,
  };
  return { ...sale, ...extra };
}

describe.skipIf(buildUsesConfiguredBackend())("printing in the real window", () => {
  const journey = useWindowJourney();

  // The terminal is paired already (Caja 2 unless told) and its machine has two thermal
  // printers.
  async function prepareTerminal(
    pairing = { code: "654321", id: 2, name: "Caja 2" },
    settings?: object,
  ): Promise<{ dataHome: string; cashier: Session }> {
    const dataHome = mkdtempSync(path.join(tmpdir(), "qv-printing-"));
    const folder = path.join(dataHome, APP_FOLDER);
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      path.join(folder, "printers.json"),
      JSON.stringify([
        { name: "Caja Termica", port: "USB001" },
        { name: "Cocina", port: "USB002" },
      ]),
    );
    // The code pairs once: the cashier's client shares the device token written below.
    const cashier = await connect(journey.backend, pairing.code, "5678");
    const { deviceToken } = cashier;
    writeFileSync(
      path.join(folder, ".settings.dat"),
      JSON.stringify(
        {
          deviceToken,
          terminalData: {
            id: pairing.id,
            name: pairing.name,
            businessId: 1,
            branchId: 1,
            shopId: 1,
            settings,
          },
        },
        null,
        2,
      ),
    );
    return { dataHome, cashier };
  }

  it("chooses the spool's printers and prints the tickets another terminal queued", async () => {
    const { dataHome } = await prepareTerminal();
    const { driver } = await journey.start({ dataHome });
    await signIn(driver, { terminal: "Caja 2", ...ADMIN });
    await openFromSidebar(driver, "/dashboard/settings");
    await waitForText(driver, "Hardware de Impresión");

    // [receipt printer, receipt paper, kitchen printer, kitchen paper]
    await choose(driver, 0, "Caja Termica");
    await choose(driver, 2, "Cocina");
    const { requests } = journey.backend;
    const lastStart = requests.length;
    await choose(driver, 3, "58mm (Pequeño)");
    // The choice reaches the settings file through the bridge, after the page shows it.
    const savedSettings = () =>
      (
        JSON.parse(readFileSync(path.join(dataHome, APP_FOLDER, ".settings.dat"), "utf8")) as {
          terminalData: { settings: unknown };
        }
      ).terminalData.settings;
    await expect.poll(savedSettings).toEqual({
      receiptPrinterName: "Caja Termica",
      kitchenPrinterName: "Cocina",
      kitchenPrinterSize: "58mm",
    });

    // Caja 1 sends its tickets to the queue: a sale, then its receipt and its comanda.
    const other = await connect(journey.backend, "123456", "5678");
    const { orderId, localId, items } = await createPosOrder(other.client, coffeeSale(1));
    const queued = { order_id: orderId, business_id: 1, branch_id: 1, shop_id: 1 };
    const itemIds = items.filter((item) => !item.parent_item_id).map((item) => item.id);
    // The receipt is queued just after a poll of the spooler the last setting started, so the
    // next poll is a whole interval away: printed before it, it came by the live subscription.
    await until(() => requests.slice(lastStart).some(isPoll), "the spooler's first poll");
    const queuedAt = requests.length;
    const receiptJob = await createPrintJob(other.client, {
      ...queued,
      job_type: "CUSTOMER_RECEIPT",
      status: "PENDING",
      job_metadata: { item_ids: itemIds },
    });
    const [receipt] = await waitForJobs(dataHome, 1);
    const sinceQueued = requests.slice(queuedAt);
    const claimed = sinceQueued.findIndex(isClaimOf(receiptJob.id));
    expect(claimed).toBeGreaterThanOrEqual(0);
    expect(sinceQueued.slice(0, claimed).filter(isPoll)).toEqual([]);
    const comandaJob = await createPrintJob(other.client, {
      ...queued,
      job_type: "COMANDA",
      status: "PENDING",
      job_metadata: { item_ids: itemIds },
    });
    const [, comanda] = await waitForJobs(dataHome, 2);

    expect(receipt?.subarray(0, 5)).toEqual(JOB_START);
    expect(receipt?.includes(`ORDEN #${localId}`)).toBe(true);
    expect(receipt?.includes("DOCUMENTO NO VALIDO COMO FACTURA")).toBe(true);
    expect(receipt?.includes("Cafe")).toBe(true);
    expect(receipt?.subarray(-9)).toEqual(Buffer.concat([CUT, DRAWER_PULSE]));

    expect(comanda?.subarray(0, 5)).toEqual(JOB_START);
    expect(comanda?.includes(`ORDEN #${localId}`)).toBe(true);
    expect(comanda?.includes("2x CAFE")).toBe(true);
    expect(comanda?.subarray(-4)).toEqual(CUT);

    await driver.waitFor(
      `return document.body.innerText.includes(${JSON.stringify(`Ticket remoto #${orderId} impreso.`)})`,
    );
    const rows = journey.backend.rows("OrderPrintJob");
    for (const job of [receiptJob, comandaJob]) {
      expect(rows.find((row) => row.id === job.id)).toMatchObject({
        status: "PRINTED",
        error_log: null,
      });
    }
  });

  it("finds yesterday's open order, reprints its receipt and reopens it at the point of sale to add a line", async () => {
    const { dataHome, cashier } = await prepareTerminal(
      { code: "123456", id: 1, name: "Caja 1" },
      { receiptPrinterName: "Caja Termica" },
    );
    // Left unpaid yesterday, so it is still open.
    const yesterday = new Date();
    yesterday.setDate(yesterday.getDate() - 1);
    journey.backend.setNow(() => yesterday.toISOString());
    const { orderId, localId } = await createPosOrder(
      cashier.client,
      coffeeSale(1, { paymentMethod: undefined, payments: [] }),
    ).finally(() => journey.backend.setNow(null));
    const sold = { id: orderId, local_id: localId };
    // Today's shift is open, so the point of sale takes the order in.
    await createShift(cashier.client, {
      terminalId: 1,
      operatorId: 2,
      openingCash: 0,
      openingBalances: [],
    });
    const { driver } = await journey.start({ dataHome });
    await signIn(driver, { terminal: "Caja 1", ...ADMIN });
    await openFromSidebar(driver, "/dashboard/orders");

    // The list has loaded its first page before the search is typed.
    const searchBox = 'input[placeholder="Buscar por ID o cliente..."]';
    await driver.waitFor(
      `return document.querySelector('${searchBox}') !== null &&
         document.querySelectorAll("tbody tr").length > 0`,
    );
    await driver.sendKeys(await driver.findElement(searchBox), String(sold.local_id));
    await waitForText(driver, `#${sold.local_id}`);
    await driver.waitFor(`return document.querySelectorAll("tbody tr").length === 1`);
    await clickButton(driver, "Abrir menú");
    const detailItem = `return [...document.querySelectorAll('[role="menuitem"]')].find(
       (item) => item.textContent === "Ver detalle") ?? null;`;
    await driver.waitFor(detailItem);
    await driver.click(await driver.execute<ElementReference>(detailItem));
    await waitForText(driver, `Detalle de la orden #${sold.local_id}`);
    await clickButton(driver, "Imprimir Ticket");

    const [receipt] = await waitForJobs(dataHome, 1);
    expect(receipt?.includes(`ORDEN #${sold.local_id}`)).toBe(true);
    expect(receipt?.subarray(-5)).toEqual(DRAWER_PULSE);
    await waitForText(driver, "Impresión directa exitosa");
    await driver.waitFor(
      `return new URLSearchParams(location.search).get("orderId") === ${JSON.stringify(String(sold.id))}`,
    );
    // The print is recorded as a print job of the order.
    await until(
      () =>
        journey.backend
          .rows("OrderPrintJob")
          .some(
            (row) =>
              row.order_id === sold.id &&
              row.job_type === "CUSTOMER_RECEIPT" &&
              row.status === "PRINTED",
          ),
      "the reprint's record",
    );

    await clickButton(driver, "Agregar más artículos");
    await driver.waitFor(`return location.pathname === "/dashboard/pos" && location.search === ""`);
    await waitForText(driver, `Actualización Orden #${sold.local_id}`);
    const product = `return [...document.querySelectorAll("button")].find(
       (button) => button.textContent.includes("Alfajor de Chocolate")) ?? null;`;
    await driver.waitFor(product);
    await driver.click(await driver.execute<ElementReference>(product));
    // The new line is the cart's only one; the order's own lines are kept apart.
    await driver.waitFor(
      `const lines = [...document.querySelectorAll('[data-testid="cart-line"]')];
       return lines.length === 1 && lines[0].textContent.includes("Alfajor de Chocolate");`,
    );
    await clickButton(driver, "Artículos previos >");
    await waitForText(driver, "Medialuna");
  });
});
