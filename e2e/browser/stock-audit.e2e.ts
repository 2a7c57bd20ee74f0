// The stock-audit cycle in Chromium against the test backend: an administrator creates an
// audit, takes it from the tasks page, counts blind and approves the differences, which sets
// the stock; then sends the demo's pending audit back after its count, and its recount,
// which starts from the first count, goes to review again. An audit created and approved with
// every answer lost after the backend recorded it is made once and approved once; an approval
// the backend records only after its look-up, sent again and refused as no longer in review, is
// told as approved, once.
import type { Page, Route } from "playwright-core";
import { describe, expect, it } from "vitest";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import { signIn } from "./sign-in";

const CAJA_2_CODE = "654321";
const ADMIN_PIN = "1234";
const ALFAJOR = 3;

// The new audit's dialog from the inventory, with the chocolate alfajor chosen and its system
// stock read.
async function newAuditOfAlfajor(page: Page) {
  await page.getByRole("link", { name: "Inventario / Stock" }).click();
  await page.getByRole("tab", { name: "Movimientos y Auditorías" }).click();
  await page.getByRole("button", { name: "Nueva Auditoría" }).click();
  const creation = page.getByRole("dialog", { name: "Nueva Auditoría / Ingreso" });
  await creation.getByPlaceholder("Buscar producto a agregar...").fill("Alfajor");
  await page.getByRole("option", { name: /Alfajor de Chocolate/ }).click();
  // The list stays open for more choices; a click beside it closes it.
  await creation.getByRole("heading", { name: "Nueva Auditoría / Ingreso" }).click();
  await creation
    .getByText(/^Sist: /)
    .filter({ hasNotText: "…" })
    .waitFor();
  return creation;
}

async function countTask(page: Page, auditId: number, counts: Record<string, string>) {
  await page.getByRole("link", { name: "Tareas" }).click();
  await page.getByRole("heading", { name: "Tareas Pendientes" }).waitFor();
  const card = page.getByTestId("task-card").filter({ hasText: `Control de Stock #${auditId}` });
  await card.getByRole("button", { name: "Revisar Tarea" }).click();
  const task = page.getByRole("dialog", { name: new RegExp(`#${auditId}`) });
  await task.getByRole("button", { name: "Comenzar Tarea" }).click();
  // Earlier rounds' toasts may still be up: the counting mode is what shows the start worked.
  await task.getByText("Ingresa las cantidades físicas contadas para cada producto.").waitFor();
  for (const [name, count] of Object.entries(counts)) {
    await task.getByRole("textbox", { name: `Conteo de ${name}` }).fill(count);
  }
  await task.getByRole("button", { name: "Finalizar y Enviar" }).click();
  // The dialog closes only once the count is stored.
  await task.waitFor({ state: "hidden" });
}

async function reviewAudit(page: Page, auditId: number) {
  await page.getByRole("link", { name: "Inventario / Stock" }).click();
  await page.getByRole("tab", { name: "Movimientos y Auditorías" }).click();
  const entry = page
    .getByTestId("activity-row")
    .filter({ hasText: `AUDITORÍA PARA REVISAR #${auditId}` });
  await entry.getByRole("button", { name: "Abrir menú" }).click();
  await page.getByRole("menuitem", { name: "Ver detalles de auditoría" }).click();
  return page.getByRole("dialog", { name: new RegExp(`#${auditId}`) });
}

describe.skipIf(buildUsesConfiguredBackend())("the stock-audit cycle in the browser", () => {
  const journey = useBrowserJourney();

  it("creates, starts, counts and approves an audit; then rejects one and recounts it", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    const audits = () => journey.backend.db.read("StockAudit");
    const stockOf = (itemId: number) =>
      journey.backend.db
        .read("BranchItem")
        .find((row) => row.branch_id === 1 && row.item_id === itemId)?.current_stock;

    const creation = await newAuditOfAlfajor(page);
    await creation.getByRole("button", { name: "Crear Auditoría" }).click();
    await page.getByText("Auditoría creada correctamente").waitFor();
    const created = Number(audits().at(-1)?.id);
    expect(audits().at(-1)).toMatchObject({ status: "PENDING", assigned_to: null });

    await countTask(page, created, { "Alfajor de Chocolate": "7" });
    const review = await reviewAudit(page, created);
    await review.getByText("Revisión de Diferencias").waitFor();
    await review.getByRole("button", { name: "Aprobar Diferencias" }).click();
    await page.getByText("Auditoría aprobada y stock ajustado").waitFor();
    expect(audits().find((audit) => audit.id === created)?.status).toBe("COMPLETED");
    expect(stockOf(ALFAJOR)).toBe(7);

    // The demo's pending audit: counted, sent back, and counted again from the first count.
    const demoAudit = 1;
    await countTask(page, demoAudit, { "Coca-Cola 500 ml": "20", "Agua Mineral 1,5 L": "9" });
    const sentBack = await reviewAudit(page, demoAudit);
    await sentBack.getByRole("button", { name: "Rechazar / Recontar" }).click();
    await page.getByText("Auditoría devuelta al cajero para recuento").waitFor();
    expect(audits().find((audit) => audit.id === demoAudit)?.status).toBe("PENDING");

    await page.getByRole("link", { name: "Tareas" }).click();
    const card = page
      .getByTestId("task-card")
      .filter({ hasText: `Control de Stock #${demoAudit}` });
    await card.getByText("Tu tarea").waitFor();
    await card.getByRole("button", { name: "Revisar Tarea" }).click();
    const recount = page.getByRole("dialog", { name: new RegExp(`#${demoAudit}`) });
    await recount.getByRole("button", { name: "Comenzar Tarea" }).click();
    const cola = recount.getByRole("textbox", { name: "Conteo de Coca-Cola 500 ml" });
    await expect.poll(() => cola.inputValue()).toBe("20");
    await cola.fill("18");
    await recount.getByRole("button", { name: "Finalizar y Enviar" }).click();
    await recount.waitFor({ state: "hidden" });

    expect(audits().find((audit) => audit.id === demoAudit)?.status).toBe("REVIEW");
    const counted = journey.backend.db
      .read("StockAuditItem")
      .filter((line) => line.audit_id === demoAudit)
      .map((line) => [line.item_id, line.counted_qty]);
    expect(counted).toEqual([
      [1, 18],
      [2, 9],
    ]);
  });

  it("creates an audit and approves it once when each answer is lost after the backend recorded it", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    const audits = () => journey.backend.db.read("StockAudit");
    const before = audits().length;
    // The backend records each write; its answer is lost on the way back.
    const lost: string[] = [];
    const recordButLoseTheAnswer = async (route: Route) => {
      const url = new URL(route.request().url());
      await route.fetch({ url: journey.backend.url + url.pathname + url.search });
      await route.abort("connectionreset");
      lost.push(url.pathname.replace(/^.*\/rest\/v1\//, ""));
    };
    const WRITES = (url: URL) =>
      /\/rest\/v1\/(StockAudit|StockAuditItem|rpc\/approve_stock_audit)$/.test(url.pathname);

    const creation = await newAuditOfAlfajor(page);
    await page.route(
      (url) => WRITES(url),
      async (route) =>
        route.request().method() === "POST" ? recordButLoseTheAnswer(route) : route.fallback(),
    );
    await creation.getByRole("button", { name: "Crear Auditoría" }).click();
    await page.getByText("Auditoría creada correctamente").waitFor();
    await creation.waitFor({ state: "hidden" });
    expect(audits()).toHaveLength(before + 1);
    const created = Number(audits().at(-1)?.id);
    expect(
      journey.backend.db.read("StockAuditItem").filter((line) => line.audit_id === created),
    ).toMatchObject([{ item_id: ALFAJOR }]);

    await page.unroute((url) => WRITES(url));
    await countTask(page, created, { "Alfajor de Chocolate": "7" });
    const review = await reviewAudit(page, created);
    await review.getByText("Revisión de Diferencias").waitFor();
    await page.route("**/rest/v1/rpc/approve_stock_audit", recordButLoseTheAnswer);
    await review.getByRole("button", { name: "Aprobar Diferencias" }).click();
    await page.getByText("Auditoría aprobada y stock ajustado").waitFor();
    expect(audits().find((audit) => audit.id === created)?.status).toBe("COMPLETED");
    expect(audits()).toHaveLength(before + 1);
    expect(
      journey.backend.db
        .read("BranchItem")
        .find((row) => row.branch_id === 1 && row.item_id === ALFAJOR)?.current_stock,
    ).toBe(7);
    expect(lost).toEqual(["StockAudit", "StockAuditItem", "rpc/approve_stock_audit"]);
  });

  it("tells an approval recorded after its look-up, sent again and refused as no longer in review, as approved: the stock set once", async () => {
    const page = await journey.openPage();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2_CODE, pin: ADMIN_PIN, heading: "Resumen del Negocio" });
    const audits = () => journey.backend.db.read("StockAudit");
    const creation = await newAuditOfAlfajor(page);
    await creation.getByRole("button", { name: "Crear Auditoría" }).click();
    await page.getByText("Auditoría creada correctamente").waitFor();
    const created = Number(audits().at(-1)?.id);
    await countTask(page, created, { "Alfajor de Chocolate": "7" });
    const review = await reviewAudit(page, created);
    await review.getByText("Revisión de Diferencias").waitFor();
    const approvals = () =>
      journey.backend.requests.filter((request) => request.path.endsWith("/approve_stock_audit"));
    const transactions = () => journey.backend.db.read("StockTransaction").length;

    const held = journey.backend.holdPastTimeout(
      (method, path) => method === "POST" && path.endsWith("/rpc/approve_stock_audit"),
    );
    await review.getByRole("button", { name: "Aprobar Diferencias" }).click();
    await held.answered;
    await review
      .getByRole("alert")
      .getByText(/^El servidor no respondió y todavía no aparece registrado/)
      .waitFor();
    expect(audits().find((audit) => audit.id === created)?.status).toBe("REVIEW");

    // The backend finishes the approval; the person, who does not see it, sends it again.
    held.land();
    const afterApproval = transactions();
    await review.getByRole("button", { name: "No se registró: enviar de nuevo" }).click();
    await page.getByText("Auditoría aprobada y stock ajustado").waitFor();
    await review.waitFor({ state: "hidden" });
    expect(approvals().map((request) => request.status)).toEqual([504, 400]);
    expect(audits().find((audit) => audit.id === created)?.status).toBe("COMPLETED");
    expect(transactions()).toBe(afterApproval);
    expect(
      journey.backend.db
        .read("BranchItem")
        .find((row) => row.branch_id === 1 && row.item_id === ALFAJOR)?.current_stock,
    ).toBe(7);
    expect(await page.getByText("Solo se pueden aprobar tareas en revisión").count()).toBe(0);
  });
});
