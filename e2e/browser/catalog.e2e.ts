// The catalog in Chromium against the test backend: an administrator creates an item with a
// cropped picture and a variant group of its own, finds it in the list and pauses it.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { type Backend, startBackend } from "../backend/server";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { launchChromium, newJourneyContext } from "./chromium";
import { type FrontendServer, serveFrontend } from "./frontend-server";

let browser: Browser;
let frontend: FrontendServer;
let backend: Backend;
let context: BrowserContext | undefined;

async function signInAsAdmin(page: Page): Promise<void> {
  await page.goto(frontend.url);
  await page.getByPlaceholder("--- ---").fill("654321");
  await page.getByRole("button", { name: "Activar Dispositivo" }).click();
  for (const digit of "1234") await page.getByRole("button", { name: digit, exact: true }).click();
  await page.getByRole("heading", { name: "Resumen del Negocio" }).waitFor();
}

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

describe.skipIf(buildUsesConfiguredBackend())("the catalog in the browser", () => {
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
  afterEach(async () => {
    await context?.close();
    context = undefined;
  });

  it("creates an item with a picture and a variant group, finds it in the list and pauses it", async () => {
    context = await newJourneyContext(browser, { backend });
    const page = await context.newPage();
    page.on("dialog", (dialog) => void dialog.accept());
    await signInAsAdmin(page);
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
    await editor.getByText("Docena (+$9000,5)").waitFor();

    await editor.getByRole("button", { name: "Crear" }).click();
    await page.getByText("Artículo creado con éxito").waitFor();
    await editor.waitFor({ state: "hidden" });

    const saved = backend.db.read("Item").find((row) => row.name === "Empanada de Carne");
    expect(saved).toMatchObject({ price: 150000, is_active: true });
    expect(String(saved?.image_url)).toMatch(/\/images\/.+[?&]v=\d+$/);
    const group = backend.db
      .read("VariantGroup")
      .find((row) => row.name === "Tamaño" && row.custom_item_id === saved?.id);
    expect(group).toBeDefined();
    expect(
      backend.db.read("VariantOption").filter((row) => row.group_id === group?.id),
    ).toMatchObject([{ name: "Docena", price_delta: 900050 }]);

    await page.getByLabel("Buscar artículo").fill("Empanada");
    await page.waitForURL(/search=/);
    const row = page.getByRole("row", { name: /Empanada de Carne/ });
    await row.getByText("Activo").waitFor();
    await row.getByRole("button", { name: "Abrir menú" }).click();
    await page.getByRole("menuitem", { name: "Desactivar" }).click();
    await page.getByText("Artículo deshabilitado").waitFor();
    await row.getByText("Pausado").waitFor();
    expect(backend.db.read("Item").find((item) => item.id === saved?.id)?.is_active).toBe(false);
  });
});
