// The catalog in Chromium against the test backend: an administrator creates an item with a
// cropped picture and a variant group of its own, finds it in the list and pauses it; retries
// creates that failed, after a refusal and after an answer that never came, without ever taking
// over someone else's item, not even one alike in all but its description or open price, a
// create not found yet staying in doubt until the administrator says it was not made; saves
// batches whose answers were lost, whatever the backend's clock says, and one recorded only
// after its look-up, each made once; and items with names of any length leave every row's
// price, state and menu in view.
import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { upsertItem } from "@/data/catalog/service";
import { NOT_FOUND_YET_MESSAGE } from "@/data/write-once";
import { SEND_AGAIN_LABEL } from "@/ui/write-in-doubt-notice";
import type { Row } from "../backend/dialect/schema";
import { DEMO } from "../backend/seed";
import { connect } from "../backend/testing";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import {
  addLongNamedItems,
  expectRowControlsInView,
  HUGE_NAME,
  LONG_NAME,
  LONG_WORD,
} from "./long-names";
import { signIn } from "./sign-in";

const CAJA_2_CODE = "654321";
const ADMIN_PIN = "1234";
const [CAJA_1] = DEMO.terminals;
// The categories by id; the editor offers the first by name, Almacén, for a new item.
const ALMACEN = 2;
const PANADERIA = 4;

// A 200 x 150 PNG drawn by the page itself, as a camera picture would arrive.
async function pictureFile(page: Page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.createElement("canvas");
    canvas.width = 200;
    canvas.height = 150;
    const context2d = canvas.getContext("2d");
    if (!context2d) throw new Error("no canvas");
    context2d.fillStyle = "#c0392b";
    context2d.fillRect(0, 0, 200, 150);
    return canvas.toDataURL("image/png").split(",")[1] ?? "";
  });
  return { name: "empanada.png", mimeType: "image/png", buffer: Buffer.from(base64, "base64") };
}

// Opens the editor for a new item once it has filled its form, and types the item.
async function typeNewItem(page: Page, item: { name: string; price: string; barcode?: string }) {
  await page.getByRole("button", { name: "Nuevo Artículo" }).click();
  const editor = page.getByRole("dialog", { name: "Nuevo Artículo" });
  await expect.poll(() => editor.getByLabel("Categoría").textContent()).toBe("Almacén");
  await editor.getByLabel("Nombre", { exact: true }).fill(item.name);
  await editor.getByLabel("Precio Base ($ARS)").fill(item.price);
  if (item.barcode) await editor.getByLabel("Código de Barras").fill(item.barcode);
  return editor;
}

describe.skipIf(buildUsesConfiguredBackend())("the catalog in the browser", () => {
  const journey = useBrowserJourney();

  const items = (name: string) =>
    journey.backend.db.read("Item").filter((row) => row.name === name);

  it("creates an item with a picture and a variant group, finds it in the list and pauses it, and renames an item without a price, which keeps none", async () => {
    // An item made elsewhere without a price or a cost: the till sells it at a typed price.
    const [unpriced] = items("Medialuna");
    if (!unpriced) throw new Error("the demo data has no Medialuna");
    journey.backend.db.update("Item", unpriced, { price: null, cost_price: null });
    const page = await journey.openPage();
    page.on("dialog", (dialog) => void dialog.accept());
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    await page.getByRole("link", { name: "Catálogo", exact: true }).click();
    await page.getByRole("heading", { name: "Catálogo Maestro" }).waitFor();

    await page.getByRole("button", { name: "Nuevo Artículo" }).click();
    const editor = page.getByRole("dialog", { name: "Nuevo Artículo" });
    await page.getByTestId("item-picture-chooser").setInputFiles(await pictureFile(page));
    await page.getByRole("button", { name: "Aplicar Recorte" }).click();
    await editor.getByRole("img", { name: "Foto del artículo" }).waitFor();
    await editor.getByLabel("Nombre", { exact: true }).fill("Empanada de Carne");
    await editor.getByLabel("Precio Base ($ARS)").fill("1500");

    await editor.getByRole("tab", { name: "Variantes" }).click();
    await editor.getByRole("button", { name: "Nuevo" }).click();
    await editor.getByLabel("Nombre de la variante").fill("Tamaño");
    await editor.getByLabel("Nombre de la opción").fill("Docena");
    await editor.getByLabel("$ Extra").fill("9000,5");
    await editor.getByRole("button", { name: "Guardar Modificador" }).click();
    await editor.getByText("Docena (+$9.000,50)").waitFor();

    await editor.getByRole("button", { name: "Crear" }).click();
    await page.getByText("Artículo creado con éxito").waitFor();
    await editor.waitFor({ state: "hidden" });

    const saved = journey.backend.db.read("Item").find((row) => row.name === "Empanada de Carne");
    expect(saved).toMatchObject({ price: 150000, is_active: true });
    expect(String(saved?.image_url)).toMatch(/\/images\/.+[?&]v=\d+$/);
    const group = journey.backend.db
      .read("VariantGroup")
      .find((row) => row.name === "Tamaño" && row.custom_item_id === saved?.id);
    expect(group).toBeDefined();
    expect(
      journey.backend.db.read("VariantOption").filter((row) => row.group_id === group?.id),
    ).toMatchObject([{ name: "Docena", price_delta: 900050 }]);

    await page.getByLabel("Buscar artículo").fill("Empanada");
    await page.waitForURL(/search=/);
    const row = page.getByRole("row", { name: /Empanada de Carne/ });
    await row.getByText("Activo").waitFor();
    await row.getByRole("button", { name: "Abrir menú" }).click();
    await page.getByRole("menuitem", { name: "Desactivar" }).click();
    await page.getByText("Artículo deshabilitado").waitFor();
    await row.getByText("Pausado").waitFor();
    expect(journey.backend.db.read("Item").find((item) => item.id === saved?.id)?.is_active).toBe(
      false,
    );

    // The item without a price is listed and edited as one without: renamed, it keeps none.
    await page.getByLabel("Buscar artículo").fill("Medialuna");
    const unpricedRow = page.getByRole("row", { name: /Medialuna/ });
    await unpricedRow.getByRole("cell", { name: "—", exact: true }).waitFor();
    await unpricedRow.getByRole("button", { name: "Abrir menú" }).click();
    await page.getByRole("menuitem", { name: "Editar" }).click();
    const edited = page.getByRole("dialog", { name: "Editar Artículo" });
    const name = edited.getByLabel("Nombre", { exact: true });
    await expect.poll(() => name.inputValue()).toBe("Medialuna");
    expect(await edited.getByLabel("Precio Base ($ARS)").inputValue()).toBe("");
    expect(await edited.getByLabel("Costo de Compra ($ARS)").inputValue()).toBe("");
    await name.fill("Medialuna de Manteca");
    await edited.getByRole("button", { name: "Actualizar" }).click();
    await page.getByText("Artículo actualizado con éxito").waitFor();
    expect(journey.backend.db.read("Item").find((item) => item.id === unpriced.id)).toMatchObject({
      name: "Medialuna de Manteca",
      price: null,
      cost_price: null,
    });
  });

  it("retries a create refused for its barcode as a new item, keeps one lost on its way beside another's items alike in doubt until told it was not made, and finds one whose answer was lost as the item it made", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    await page.getByRole("link", { name: "Catálogo", exact: true }).click();
    await page.getByRole("heading", { name: "Catálogo Maestro" }).waitFor();
    // The look-ups for what a create whose answer was lost made: they read each item whole.
    const lookUps: string[] = [];
    page.on("request", (request) => {
      if (request.url().includes("/rest/v1/Item?") && request.url().includes("component_item_id"))
        lookUps.push(request.url());
    });
    // Says that the create in doubt was not made, and waits until the item is created.
    const sendAgain = async (editor: Locator) => {
      await editor.getByRole("alert").getByRole("button", { name: SEND_AGAIN_LABEL }).click();
      await page.getByText("Artículo creado con éxito").last().waitFor();
      await editor.waitFor({ state: "hidden" });
    };
    // Presses "Crear" and waits until the create's request has failed.
    const createAndLoseIt = async (editor: Locator) => {
      const lost = page.waitForEvent("requestfailed", (request) =>
        request.url().includes("/rpc/upsert_item"),
      );
      await editor.getByRole("button", { name: "Crear" }).click();
      await lost;
    };

    // A barcode already taken is refused; corrected, the next "Crear" makes a second item
    // without looking for anything.
    let editor = await typeNewItem(page, {
      name: "Alfajor A",
      price: "800",
      barcode: "7790000000011",
    });
    await editor.getByRole("button", { name: "Crear" }).click();
    await page.getByText("Artículo creado con éxito").waitFor();
    await editor.waitFor({ state: "hidden" });
    const [alfajor] = items("Alfajor A");

    editor = await typeNewItem(page, {
      name: "Galletitas B",
      price: "1200",
      barcode: "7790000000011",
    });
    await editor.getByRole("button", { name: "Crear" }).click();
    await page.getByText("Ya existe un producto con el código de barras 7790000000011").waitFor();
    await editor.getByLabel("Código de Barras").fill("7790000000022");
    await editor.getByRole("button", { name: "Crear" }).click();
    await page.getByText("Artículo creado con éxito").last().waitFor();
    await editor.waitFor({ state: "hidden" });
    expect(items("Alfajor A")).toEqual([alfajor]);
    expect(alfajor).toMatchObject({ barcode: "7790000000011", price: 80000 });
    expect(items("Galletitas B")).toEqual([
      expect.objectContaining({ barcode: "7790000000022", price: 120000 }),
    ]);
    expect(items("Galletitas B")[0]?.id).not.toBe(alfajor?.id);
    expect(lookUps).toEqual([]);

    // Another administrator, at Caja 1, has just made a "Pan Casero" of the bakery. Here the
    // first create of a "Pan Casero" is lost before it reaches the backend; its look-up finds
    // only the other one, and the create stays in doubt beside the form: pressed again, it is
    // looked for and not sent. Told it was not made, it makes its own.
    const other = await connect(journey.backend, CAJA_1.pairingCode, ADMIN_PIN);
    await upsertItem(other.client, {
      business_id: DEMO.businessId,
      category_id: PANADERIA,
      kind_id: 1,
      name: "Pan Casero",
      price: 90000,
      shopIds: [DEMO.shopId],
    });
    const [theirs] = items("Pan Casero");
    await page.route("**/rpc/upsert_item", (route) => route.abort("connectionreset"), {
      times: 1,
    });
    editor = await typeNewItem(page, { name: "Pan Casero", price: "1500" });
    await createAndLoseIt(editor);
    await editor.getByRole("alert").getByText(NOT_FOUND_YET_MESSAGE).waitFor();
    expect(lookUps).toHaveLength(1);
    await editor.getByRole("button", { name: "Crear" }).click();
    await expect.poll(() => lookUps.length).toBe(2);
    await editor.getByRole("alert").getByText(NOT_FOUND_YET_MESSAGE).waitFor();
    expect(items("Pan Casero")).toEqual([theirs]);
    await sendAgain(editor);
    expect(lookUps).toHaveLength(2);
    expect(items("Pan Casero")).toEqual([
      theirs,
      expect.objectContaining({ price: 150000, category_id: ALMACEN }),
    ]);
    expect(theirs).toMatchObject({ price: 90000, category_id: PANADERIA });

    // A minute ago the other administrator made three "Pan de Campo": one alike in every field
    // to the one about to be typed, and two that differ from it only in a description, and in
    // taking an open price. The create lost before the backend is looked for beside them: none
    // is taken for it (the first was there before it left), nor loses its fields, and it is
    // sent again once the administrator says it was not made. Rows are live, so each is kept as
    // it was made.
    const everyShop = journey.backend.db
      .read("Shop")
      .filter((shop) => shop.business_id === DEMO.businessId)
      .map((shop) => Number(shop.id));
    const shopsOf = (item: Row | undefined) =>
      journey.backend.db
        .read("ShopItem")
        .filter((link) => link.item_id === item?.id)
        .map((link) => link.shop_id);
    const aMinuteAgo = new Date(Date.now() - 60_000).toISOString();
    const twinOfPanDeCampo = (differs: { description?: string; allow_open_price?: boolean }) => {
      const twin = journey.backend.db.insert("Item", {
        business_id: DEMO.businessId,
        category_id: ALMACEN,
        kind_id: 1,
        name: "Pan de Campo",
        price: 180000,
        created_at: aMinuteAgo,
        ...differs,
      });
      for (const shopId of everyShop)
        journey.backend.db.insert("ShopItem", { item_id: twin.id, shop_id: shopId });
      return structuredClone(twin);
    };
    const described = twinOfPanDeCampo({ description: "Masa madre, horno de barro" });
    const openPriced = twinOfPanDeCampo({ allow_open_price: true });
    const alike = twinOfPanDeCampo({});
    await page.route("**/rpc/upsert_item", (route) => route.abort("connectionreset"), {
      times: 1,
    });
    editor = await typeNewItem(page, { name: "Pan de Campo", price: "1800" });
    await createAndLoseIt(editor);
    await editor.getByRole("alert").getByText(NOT_FOUND_YET_MESSAGE).waitFor();
    await sendAgain(editor);
    expect(lookUps).toHaveLength(3);
    const [, , , made] = items("Pan de Campo");
    expect(items("Pan de Campo")).toEqual([described, openPriced, alike, made]);
    expect(made).toEqual({ ...alike, id: made?.id, created_at: made?.created_at });
    expect(alike).toEqual({ ...described, id: alike.id, description: null });
    expect([shopsOf(described), shopsOf(openPriced), shopsOf(alike), shopsOf(made)]).toEqual([
      everyShop,
      everyShop,
      everyShop,
      everyShop,
    ]);

    // The next create reaches the backend and its answer is lost on the way back; meanwhile the
    // other administrator makes the same "Pan de Salvado" with a description. The look-up finds
    // the one this editor made beside theirs, and the save goes on with it: one of its own,
    // theirs untouched, nothing pressed twice.
    let recorded = 0;
    await page.route(
      "**/rpc/upsert_item",
      async (route) => {
        const url = new URL(route.request().url());
        await route.fetch({ url: journey.backend.url + url.pathname + url.search });
        recorded += 1;
        await upsertItem(other.client, {
          business_id: DEMO.businessId,
          category_id: ALMACEN,
          kind_id: 1,
          name: "Pan de Salvado",
          description: "Con semillas",
          price: 210000,
          shopIds: everyShop,
        });
        await route.abort("connectionreset");
      },
      { times: 1 },
    );
    editor = await typeNewItem(page, { name: "Pan de Salvado", price: "2100" });
    await editor.getByRole("button", { name: "Crear" }).click();
    await page.getByText("Artículo creado con éxito").last().waitFor();
    await editor.waitFor({ state: "hidden" });
    expect(recorded).toBe(1);
    expect(lookUps).toHaveLength(4);
    const [mine, theirsToo] = items("Pan de Salvado");
    expect(items("Pan de Salvado")).toHaveLength(2);
    expect(theirsToo).toMatchObject({ description: "Con semillas" });
    expect(mine).toEqual({
      ...theirsToo,
      id: mine?.id,
      created_at: mine?.created_at,
      description: null,
    });
  });

  // Opens "Inserción Múltiple", types the lines and chooses Almacén for them.
  async function typeBatch(page: Page, lines: { name: string; price: string }[]) {
    await page.getByRole("button", { name: "Inserción Múltiple" }).click();
    const batch = page.getByRole("dialog", { name: "Inserción Múltiple" });
    for (const [index, { name, price }] of lines.entries()) {
      await batch.getByLabel("Nombre del Producto").fill(name);
      await batch.getByLabel("Precio ($)").fill(price);
      await page.keyboard.press("Enter");
      await expect
        .poll(() => batch.getByRole("textbox", { name: "Nombre", exact: true }).count())
        .toBe(index + 1);
    }
    await batch.getByRole("combobox", { name: "Categoría para el lote" }).click();
    await page.getByRole("option", { name: "Almacén" }).click();
    return batch;
  }

  const openCatalog = async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    await page.getByRole("link", { name: "Catálogo", exact: true }).click();
    await page.getByRole("heading", { name: "Catálogo Maestro" }).waitFor();
    return page;
  };
  const batchSends = () =>
    journey.backend.requests.filter((request) => request.path.endsWith("/rpc/batch_insert_items"));

  it("saves batches whose answers are lost after the backend recorded them, told as saved and made once, with the backend's clock five minutes ahead and then behind", async () => {
    const page = await openCatalog();
    // The backend records each batch; its answer is lost on the way back.
    await page.route("**/rest/v1/rpc/batch_insert_items", async (route) => {
      const url = new URL(route.request().url());
      await route.fetch({ url: journey.backend.url + url.pathname + url.search });
      await route.abort("connectionreset");
    });

    for (const [offset, lines] of [
      [
        5 * 60_000,
        [
          { name: "Mate Cocido", price: "800" },
          { name: "Té de Boldo", price: "900" },
        ],
      ],
      [
        -5 * 60_000,
        [
          { name: "Yerba Suave", price: "2500" },
          { name: "Té Verde", price: "1100" },
        ],
      ],
    ] as const) {
      journey.backend.setClockOffset(offset);
      // Another terminal's item of the first name, at another price, made on the backend's clock.
      const [first, second] = lines;
      journey.backend.db.insert("Item", {
        business_id: DEMO.businessId,
        category_id: ALMACEN,
        kind_id: 1,
        name: first.name,
        price: 100,
      });
      const batch = await typeBatch(page, [...lines]);
      await batch.getByRole("button", { name: "Guardar Lote (2)" }).click();
      await page.getByText("Se guardaron 2 artículos correctamente").last().waitFor();
      await batch.waitFor({ state: "hidden" });
      expect([items(first.name), items(second.name)]).toMatchObject([
        [{ price: 100 }, { price: Number(first.price) * 100, category_id: ALMACEN }],
        [{ price: Number(second.price) * 100, category_id: ALMACEN }],
      ]);
    }
    expect(batchSends()).toHaveLength(2);
  });

  it("tells a batch recorded only after its look-up as not saved yet, and the next press as saved, made once", async () => {
    const page = await openCatalog();
    const batch = await typeBatch(page, [
      { name: "Mate Cocido", price: "800" },
      { name: "Té de Boldo", price: "900" },
    ]);
    // The gateway gives up on the batch at once; the backend records it later.
    const held = journey.backend.holdPastTimeout(
      (method, path) => method === "POST" && path.endsWith("/rpc/batch_insert_items"),
    );
    await batch.getByRole("button", { name: "Guardar Lote (2)" }).click();
    await held.answered;
    const notice = batch.getByRole("alert");
    await notice.getByText(NOT_FOUND_YET_MESSAGE, { exact: false }).waitFor();
    expect([items("Mate Cocido"), items("Té de Boldo")]).toEqual([[], []]);

    held.land();
    await batch.getByRole("button", { name: "Guardar Lote (2)" }).click();
    await page.getByText("Se guardaron 2 artículos correctamente").waitFor();
    await batch.waitFor({ state: "hidden" });
    expect([items("Mate Cocido"), items("Té de Boldo")]).toMatchObject([
      [{ price: 80000, category_id: ALMACEN }],
      [{ price: 90000, category_id: ALMACEN }],
    ]);
    expect(batchSends()).toHaveLength(1);
  });

  it("keeps the price, the state and the menu of every row in view whatever the names, at 1280 px and at 800 × 600", async () => {
    addLongNamedItems(journey.backend);
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    await page.getByRole("link", { name: "Catálogo", exact: true }).click();
    await page.getByRole("heading", { name: "Catálogo Maestro" }).waitFor();

    // The newest items come first: the long-named ones, then the demo's.
    await expectRowControlsInView(
      page,
      [HUGE_NAME, LONG_NAME, LONG_WORD, "Coca-Cola 500 ml"],
      (row) => [
        row.getByRole("cell", { name: /^\$\s[\d.]+$/ }),
        row.getByText("Activo", { exact: true }),
        row.getByRole("button", { name: "Abrir menú" }),
      ],
    );
  });
});
