// The back office in Chromium against the test backend: an administrator reads the day on the
// dashboard, opens a product of the analytics ranking, saves the business settings, looks at
// the plugins and sends a bug report and a suggestion.
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import { signIn } from "./sign-in";

const CAJA_2_CODE = "654321";
const ADMIN_PIN = "1234";

// The terminal reaches the business settings from other screens' buttons only; the journey
// goes there as those buttons do, through the router, without reloading the page.
async function openInApp(page: Page, path: string): Promise<void> {
  await page.evaluate((to) => {
    window.history.pushState({}, "", to);
    window.dispatchEvent(new PopStateEvent("popstate"));
  }, path);
}

describe.skipIf(buildUsesConfiguredBackend())("the back office in the browser", () => {
  const journey = useBrowserJourney();

  it("reads the dashboard, opens a ranked product, saves the business, sees its plugins and sends feedback", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    // Today's demo sales reach the dashboard's lists.
    await page.getByText("Últimas 5 Órdenes").waitFor();
    await page
      .getByRole("cell", { name: /^#\d+$/ })
      .first()
      .waitFor();
    expect(await page.getByRole("alert").count()).toBe(0);

    await page.getByRole("link", { name: "Analíticas" }).click();
    await page.getByRole("heading", { name: "Reporte de Rentabilidad" }).waitFor();
    await page.getByRole("tab", { name: "Análisis de Productos" }).click();
    // The month's best seller heads the ranking; today's sale keeps it from being empty on
    // the first of a month.
    await page.getByText(/^Mostrando [1-9]\d* de [1-9]\d* productos$/).waitFor();
    // The ranking's first body row: a cell reading "1" could as well be another row's quantity.
    const best = page
      .getByRole("row")
      .filter({ has: page.getByRole("cell") })
      .first();
    const bestName = (await best.getByRole("cell").nth(1).textContent()) ?? "";
    expect(bestName).not.toBe("");
    await best.click();
    const details = page.getByRole("dialog", { name: new RegExp(bestName) });
    await details.getByText("Métricas de Rendimiento").waitFor();
    await details.getByText("Ganancia Prom. x Orden").waitFor();
    await details.getByRole("button", { name: "Cerrar Detalle" }).click();
    await details.waitFor({ state: "hidden" });

    await openInApp(page, "/dashboard/business-settings");
    await page.getByRole("heading", { name: "Ajustes del Negocio" }).waitFor();
    const description = page.getByLabel("Descripción");
    await expect.poll(() => description.inputValue()).toBe("Almacén de barrio con cafetería");
    await description.fill("Almacén, fiambrería y café de barrio");
    await page.getByRole("button", { name: "Guardar Cambios" }).click();
    await page.getByText("Configuración del negocio guardada con éxito").waitFor();
    expect(journey.backend.db.read("Business")[0]).toMatchObject({
      description: "Almacén, fiambrería y café de barrio",
      slug: "la-esquina",
      business_type_id: 2,
    });

    await page.getByRole("link", { name: "Plugins" }).click();
    await page.getByRole("heading", { name: "Plugins de Negocio" }).waitFor();
    await page.getByRole("tab", { name: "Instalados (1)" }).click();
    await page.getByRole("tabpanel").getByText("Instalado").first().waitFor();

    await page.getByRole("link", { name: "Reportes (Bugs)" }).click();
    await page.getByRole("heading", { name: "Reportar un Problema" }).waitFor();
    await page.getByLabel("Título del problema").fill("El ticket no sale");
    await page.getByLabel("Pasos para reproducirlo").fill("1. Cobré una orden\n2. No imprimió");
    await page.getByRole("button", { name: "Enviar Reporte" }).click();
    await page.getByText("Problema reportado exitosamente. Revisaremos el caso pronto.").waitFor();

    await page.getByRole("tab", { name: "Sugerir Mejora" }).click();
    await page.getByLabel("¿Qué te gustaría ver en el sistema?").fill("Atajos de teclado");
    await page.getByLabel("¿Cómo te ayudaría esto?").fill("Cobraría más rápido en la caja.");
    await page.getByRole("button", { name: "Enviar Sugerencia" }).click();
    await page
      .getByText("Sugerencia enviada correctamente. ¡Valoramos mucho tu feedback!")
      .waitFor();

    expect(journey.backend.db.read("Report")).toEqual([
      expect.objectContaining({
        title: "El ticket no sale",
        description: "**Pasos para reproducir:**\n1. Cobré una orden\n2. No imprimió",
        severity: "MEDIUM",
        module: "BUSINESS",
        business_affected_id: 1,
        author_operator_id: 1,
      }),
    ]);
    expect(journey.backend.db.read("Suggestion")).toEqual([
      expect.objectContaining({ title: "Atajos de teclado", author_operator_id: 1 }),
    ]);
  });
});
