// Stock control in Chromium against the test backend: an administrator adds stock of a weighed
// item typed in kilograms, takes some off with an inbound below 0, transfers part of it to the
// other branch, and finds the movements in the branch's history. A stock write whose answer is
// lost is recorded once: found when the backend got it; not found yet, and sent again only when
// the person says so, when it did not; maybe recorded while its look-up fails, until the next
// press finds it; not found yet while the backend still works on it, and found at the next press
// once it lands; and found whatever the backend's clock says. Items with names of any length
// leave every row's stock, settings and menu in view, and the batch adjustment's list of items
// within its dialog.
import type { Page, Route } from "playwright-core";
import { describe, expect, it, onTestFinished } from "vitest";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import {
  addLongNamedItems,
  expectInside,
  expectRowControlsInView,
  HUGE_NAME,
  LONG_NAME,
  LONG_WORD,
  viewportOf,
} from "./long-names";
import { signIn } from "./sign-in";

const CAJA_2_CODE = "654321";
const ADMIN_PIN = "1234";
const QUESO = 4;
const ADJUST = "**/rest/v1/rpc/adjust_stock_batch";
// The look-up of an adjustment whose answer was lost: the branch's transactions of its type,
// read whole (before the send only their ids and times are read).
const LOOK_UP = (url: URL) =>
  url.pathname.endsWith("/StockTransaction") &&
  url.searchParams.has("type") &&
  (url.searchParams.get("select") ?? "").startsWith("*");
const NOT_FOUND_YET =
  "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos " +
  "instantes. Revisá Movimientos y Auditorías antes de repetir.";
const MAYBE_RECORDED =
  "No se pudo confirmar si se registró: puede haberse registrado. " +
  "Revisá Movimientos y Auditorías antes de repetir.";
const SEND_AGAIN = "No se registró: enviar de nuevo";

function stockCell(page: Page, text: string) {
  return page
    .getByRole("row")
    .filter({ hasText: "Queso Cremoso" })
    .getByRole("cell", { name: text, exact: true });
}

// Opens one of Queso Cremoso's row actions; the dialog it opens.
async function quesoAction(page: Page, action: string, dialog: string) {
  await page.getByRole("button", { name: "Acciones de Queso Cremoso" }).click();
  await page.getByRole("menuitem", { name: action }).click();
  return page.getByRole("dialog", { name: dialog });
}

// Transfers the typed quantity of Queso Cremoso to Sucursal Norte; the dialog, for what it says
// next.
async function transferToNorth(page: Page, quantity: string) {
  const transfer = await quesoAction(page, "Transferir stock", "Transferir Stock");
  await transfer.getByRole("combobox", { name: "Seleccione una sucursal" }).click();
  await page.getByRole("option", { name: "Sucursal Norte" }).click();
  await transfer.getByLabel("Cantidad a transferir").fill(quantity);
  await transfer.getByRole("button", { name: "Transferir" }).click();
  return transfer;
}

describe.skipIf(buildUsesConfiguredBackend())("stock control in the browser", () => {
  const journey = useBrowserJourney();

  function stockOf(branchId: number, itemId: number): number {
    const row = journey.backend.db
      .read("BranchItem")
      .find((candidate) => candidate.branch_id === branchId && candidate.item_id === itemId);
    return Number(row?.current_stock);
  }

  it("adds a weighed item typed in kilograms, takes 2 g off with an inbound of -2, transfers grams of it to the other branch and lists the movements", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    const before = { home: stockOf(1, QUESO), north: stockOf(2, QUESO) };

    await page.getByRole("link", { name: "Inventario / Stock" }).click();
    await page.getByRole("heading", { name: "Inventario" }).waitFor();
    // The demo's morning sales left 4750 g of cheese in the home branch.
    expect(before.home).toBe(4750);
    await stockCell(page, "4,75 kg").waitFor();

    const quick = await quesoAction(page, "Ajuste rápido", "Ajuste Rápido");
    await quick.getByRole("combobox", { name: "Unidad de la cantidad" }).click();
    await page.getByRole("option", { name: "kg", exact: true }).click();
    await quick.getByRole("textbox", { name: "Cantidad" }).fill("1,25");
    await quick.getByText("Se sumará al stock.").waitFor();
    await quick.getByRole("button", { name: "Registrar Movimiento" }).click();
    await page.getByText("Movimiento registrado exitosamente").waitFor();
    await stockCell(page, "6 kg").waitFor();
    expect(stockOf(1, QUESO)).toBe(6000);

    // An inbound below 0 subtracts, as the hint under the box says, and is sent as typed.
    await quesoAction(page, "Ajuste rápido", "Ajuste Rápido");
    const amount = quick.getByRole("textbox", { name: "Cantidad" });
    expect(await amount.getAttribute("placeholder")).toBe("Ej: 5 o -5");
    await amount.fill("-2");
    await quick.getByText("Se restará del stock.").waitFor();
    await quick.getByRole("button", { name: "Registrar Movimiento" }).click();
    await stockCell(page, "5,998 kg").waitFor();
    expect(stockOf(1, QUESO)).toBe(5998);

    await transferToNorth(page, "250");
    await page.getByText("Transferencia registrada exitosamente").waitFor();
    await stockCell(page, "5,748 kg").waitFor();
    expect(stockOf(1, QUESO)).toBe(5748);
    expect(stockOf(2, QUESO)).toBe(before.north + 250);

    await page.getByRole("tab", { name: "Movimientos y Auditorías" }).click();
    const history = page.getByTestId("activity-row");
    await history.filter({ hasText: "Transferencia" }).filter({ hasText: "-250" }).waitFor();
    await history.filter({ hasText: "Ingreso" }).filter({ hasText: "+1250" }).waitFor();
    // The cheese's own movements, newest first; the seed's other rows may stand anywhere.
    const [newest, previous] = await history
      .filter({ hasText: "Queso Cremoso" })
      .evaluateAll((rows) => rows.slice(0, 2).map((row) => row.textContent ?? ""));
    expect(newest).toContain("Transferencia");
    expect(previous).toContain("Ingreso");
    // The operator acted with the linked user of the business owner.
    expect(previous).toContain("Lucía DueñaPanel Web (Admin)");
  });

  // The adjustment reaches the backend (or not) and its answer is lost on the way back.
  const loseTheAnswer = (reachesTheBackend: boolean) => async (route: Route) => {
    if (reachesTheBackend) {
      const url = new URL(route.request().url());
      await route.fetch({ url: journey.backend.url + url.pathname + url.search });
    }
    await route.abort("connectionreset");
  };
  const lookUps = () =>
    journey.backend.requests.filter(
      (request) =>
        request.path.endsWith("/StockTransaction") &&
        new URLSearchParams(request.search).get("select")?.startsWith("*") &&
        request.search.includes("type=eq."),
    ).length;

  async function openInventory(page: Page) {
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    await page.getByRole("link", { name: "Inventario / Stock" }).click();
    await page.getByRole("heading", { name: "Inventario" }).waitFor();
  }

  it("records an adjustment whose answer is lost once: found when the backend got it; not found yet when it did not, looked for again at the next press and sent again once the person says it was not recorded; maybe recorded while the look-up fails, and found at the next press", async () => {
    const page = await journey.openPage();
    await openInventory(page);
    const transactions = () => journey.backend.db.read("StockTransaction").length;
    const before = { stock: stockOf(1, QUESO), transactions: transactions() };
    const quick = page.getByRole("dialog", { name: "Ajuste Rápido" });
    const register = quick.getByRole("button", { name: "Registrar Movimiento" });
    const adjustFive = async () => {
      await quesoAction(page, "Ajuste rápido", "Ajuste Rápido");
      await quick.getByRole("textbox", { name: "Cantidad" }).fill("5");
      await register.click();
    };

    // Recorded, the answer lost: the look-up finds it, and it is a success.
    await page.route(ADJUST, loseTheAnswer(true));
    await adjustFive();
    await page.getByText("Movimiento registrado exitosamente").waitFor();
    await quick.waitFor({ state: "hidden" });
    expect(transactions()).toBe(before.transactions + 1);
    expect(stockOf(1, QUESO)).toBe(before.stock + 5);

    // The same adjustment again, lost before the backend: the first one, alike in every field,
    // is not taken for it. Not found yet, the form kept; the next press looks again and sends
    // nothing; said not recorded, it is sent and recorded.
    await page.unroute(ADJUST);
    await page.route(ADJUST, loseTheAnswer(false));
    await adjustFive();
    await quick.getByRole("alert").getByText(NOT_FOUND_YET).waitFor();
    expect(await quick.getByRole("textbox", { name: "Cantidad" }).inputValue()).toBe("5");
    const looked = lookUps();
    await register.click();
    await expect.poll(lookUps).toBe(looked + 1);
    await quick.getByRole("alert").getByText(NOT_FOUND_YET).waitFor();
    expect(transactions()).toBe(before.transactions + 1);
    await page.unroute(ADJUST);
    await quick.getByRole("button", { name: SEND_AGAIN }).click();
    await quick.waitFor({ state: "hidden" });
    expect(transactions()).toBe(before.transactions + 2);
    expect(stockOf(1, QUESO)).toBe(before.stock + 10);

    // Recorded, the answer lost, and the look-up gets no answer either: maybe recorded, where
    // to check, and the form kept. The next press, with the look-up answered, finds it.
    await page.route(ADJUST, loseTheAnswer(true));
    await page.route(LOOK_UP, (route) => route.abort("connectionreset"));
    await adjustFive();
    await quick.getByRole("alert").getByText(MAYBE_RECORDED).waitFor();
    expect(await quick.getByRole("textbox", { name: "Cantidad" }).inputValue()).toBe("5");
    expect(transactions()).toBe(before.transactions + 3);
    await page.unroute(LOOK_UP);
    await register.click();
    await quick.waitFor({ state: "hidden" });
    expect(transactions()).toBe(before.transactions + 3);
    expect(stockOf(1, QUESO)).toBe(before.stock + 15);
  });

  it("tells a stock batch whose record lands after its look-up as not found yet, and the next press finds it: one transaction, added once", async () => {
    const page = await journey.openPage();
    await openInventory(page);
    const transactions = () => journey.backend.db.read("StockTransaction").length;
    const before = { stock: stockOf(1, QUESO), transactions: transactions() };
    const held = journey.backend.holdPastTimeout(
      (method, path) => method === "POST" && path.endsWith("/rpc/adjust_stock_batch"),
    );

    await page.getByRole("button", { name: "Ajuste de stock" }).click();
    const batch = page.getByRole("dialog", { name: "Ajuste de Stock por Lotes" });
    await batch.getByPlaceholder("Buscar producto a agregar...").fill("Queso");
    await page.getByRole("option", { name: /Queso Cremoso/ }).click();
    await batch.getByRole("heading", { name: "Ajuste de Stock por Lotes" }).click();
    await batch.getByRole("textbox", { name: "Cantidad de Queso Cremoso" }).fill("10");
    const confirm = batch.getByRole("button", { name: "Confirmar Lote (1)" });
    await confirm.click();
    await held.answered;
    await batch.getByRole("alert").getByText(NOT_FOUND_YET).waitFor();
    expect(transactions()).toBe(before.transactions);

    // The backend finishes what it was doing; the next press finds it and sends nothing.
    held.land();
    expect(transactions()).toBe(before.transactions + 1);
    await confirm.click();
    await page.getByText("1 movimientos registrados correctamente.").waitFor();
    await batch.waitFor({ state: "hidden" });
    expect(transactions()).toBe(before.transactions + 1);
    expect(stockOf(1, QUESO)).toBe(before.stock + 10);
    expect(
      journey.backend.requests.filter((request) => request.path.endsWith("/adjust_stock_batch")),
    ).toHaveLength(1);
  });

  it("records a transfer and an absolute adjustment once each when their answers are lost, with the backend's clock five minutes ahead of the terminal's", async () => {
    journey.backend.setClockOffset(5 * 60_000);
    onTestFinished(() => journey.backend.setClockOffset(0));
    const page = await journey.openPage();
    await openInventory(page);
    const transfers = () =>
      journey.backend.db.read("StockTransaction").filter((row) => row.type === "TRANSFER");
    const audits = () => journey.backend.db.read("StockAudit").length;
    const before = {
      home: stockOf(1, QUESO),
      north: stockOf(2, QUESO),
      transfers: transfers().length,
      audits: audits(),
    };

    await page.route("**/rest/v1/rpc/transfer_stock_batch", loseTheAnswer(true));
    const transfer = await transferToNorth(page, "250");
    await page.getByText("Transferencia registrada exitosamente").waitFor();
    await transfer.waitFor({ state: "hidden" });
    // Taken out of one branch and put into the other: two transactions, one transfer.
    expect(transfers()).toHaveLength(before.transfers + 2);
    expect(stockOf(1, QUESO)).toBe(before.home - 250);
    expect(stockOf(2, QUESO)).toBe(before.north + 250);

    await page.route("**/rest/v1/rpc/create_adjustment_audit", loseTheAnswer(true));
    const quick = await quesoAction(page, "Ajuste rápido", "Ajuste Rápido");
    await quick.getByRole("combobox", { name: "Seleccione un tipo" }).click();
    await page.getByRole("option", { name: "Ajuste", exact: true }).click();
    await quick.getByRole("textbox", { name: "Nuevo stock (valor absoluto)" }).fill("3000");
    await quick.getByRole("button", { name: "Registrar Movimiento" }).click();
    await page.getByText("Ajuste registrado con auditoría de trazabilidad").waitFor();
    await quick.waitFor({ state: "hidden" });
    expect(audits()).toBe(before.audits + 1);
    expect(stockOf(1, QUESO)).toBe(3000);
  });

  it("keeps the stock, its settings and the menu of every row in view whatever the names, at 1280 px and at 800 × 600, and the batch adjustment's list within its dialog", async () => {
    addLongNamedItems(journey.backend);
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    await page.getByRole("link", { name: "Inventario / Stock" }).click();
    await page.getByRole("heading", { name: "Inventario" }).waitFor();

    await expectRowControlsInView(
      page,
      [HUGE_NAME, LONG_NAME, LONG_WORD, "Queso Cremoso"],
      (row) => [
        row.getByRole("cell", { name: /Unidades|kg$/ }),
        row.getByText("NO", { exact: true }),
        row.getByText("Activado", { exact: true }),
        row.getByRole("button", { name: /^Acciones de / }),
      ],
    );

    await page.getByRole("button", { name: "Ajuste de stock" }).click();
    const batch = page.getByRole("dialog", { name: "Ajuste de Stock por Lotes" });
    await batch.getByPlaceholder("Buscar producto a agregar...").click();
    const listbox = page.getByRole("listbox");
    await listbox.getByRole("option", { name: LONG_WORD }).waitFor();
    // The list may reach below the dialog, never past its sides.
    const dialog = await batch.boundingBox();
    if (!dialog) throw new Error("the batch adjustment is not drawn");
    await expectInside([listbox], {
      ...viewportOf(page),
      left: dialog.x,
      right: dialog.x + dialog.width,
    });
  });
});
