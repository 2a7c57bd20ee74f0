// The order history in Chromium against the test backend, with the server frozen: a read that
// gets no answer is told as failed with "Reintentar" once a charge would have stopped waiting,
// "Reintentar" asks again, and the list shows when the server answers. Orders read before are
// never shown as current while the server holds a new read: they are being brought up to date,
// then may be out of date.
import type { Route } from "playwright-core";
import { describe, expect, it } from "vitest";
import { ANSWER_TIME_LIMIT_MS } from "@/data/connection";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import { signIn } from "./sign-in";

const CAJA_2 = "654321";
const CASHIER = { pin: "5678", heading: "Punto de Venta" };
const ORDER_LIST = "**/rpc/list_orders_v2";

describe.skipIf(buildUsesConfiguredBackend())("the order history in the browser", () => {
  const journey = useBrowserJourney();

  it('says a list the frozen server leaves unanswered failed, with "Reintentar" that asks again, shows the list once the server answers, and never shows it as current while the server freezes again', async () => {
    const page = await journey.openPage();
    await page.clock.install();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2, ...CASHIER });

    // The server freezes: every read of the list is held, unanswered, until it thaws.
    const held: Route[] = [];
    await page.route(ORDER_LIST, (route) => {
      held.push(route);
    });
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    await page.getByText("Cargando órdenes...").waitFor();
    await expect.poll(() => held.length).toBe(1);

    await page.clock.runFor(ANSWER_TIME_LIMIT_MS);
    const failure = page.getByRole("alert").filter({ hasText: "Error al cargar las órdenes." });
    await failure.waitFor();
    await failure.getByRole("button", { name: "Reintentar" }).click();
    await page.getByText("Cargando órdenes...").waitFor();
    await expect.poll(() => held.length).toBe(2);

    // It thaws: the list the backend holds is shown.
    await page.unroute(ORDER_LIST);
    for (const route of held) await route.fallback();
    const rows = page.getByRole("row").filter({ has: page.getByRole("cell") });
    await rows.first().waitFor();
    expect(await rows.count()).toBeGreaterThan(0);
    expect(await page.getByRole("alert").count()).toBe(0);
    const listedOrders = async () =>
      (await rows.allInnerTexts()).map((row) => /#\d+/.exec(row)?.[0]);
    const readBefore = await listedOrders();

    // The cashier leaves for the sales screen, the server freezes again, and the cashier comes
    // back to look for a sale: the orders read before are in view, but only as being brought
    // up to date.
    await page.getByRole("link", { name: "Punto de Venta" }).click();
    await page.getByRole("heading", { name: "Punto de Venta" }).waitFor();
    const frozen: Route[] = [];
    await page.route(ORDER_LIST, (route) => {
      frozen.push(route);
    });
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    const refreshing = page.getByRole("status").filter({ hasText: "Actualizando..." });
    await refreshing.waitFor();
    await expect.poll(() => frozen.length).toBe(1);
    expect(await listedOrders()).toEqual(readBefore);

    // Once a charge would have stopped waiting, they are what may be out of date.
    await page.clock.runFor(ANSWER_TIME_LIMIT_MS);
    const outOfDate = page
      .getByRole("alert")
      .filter({ hasText: "Lo que se muestra puede estar desactualizado." });
    await outOfDate.waitFor();
    expect(await outOfDate.textContent()).toContain("Error al cargar las órdenes.");
    expect(await refreshing.count()).toBe(0);
    expect(await listedOrders()).toEqual(readBefore);

    // "Reintentar" asks again; the server thaws and the list is current once more.
    await outOfDate.getByRole("button", { name: "Reintentar" }).click();
    await expect.poll(() => frozen.length).toBe(2);
    await page.unroute(ORDER_LIST);
    for (const route of frozen) await route.fallback();
    await outOfDate.waitFor({ state: "detached" });
    await refreshing.waitFor({ state: "detached" });
    expect(await listedOrders()).toEqual(readBefore);
  });
});
