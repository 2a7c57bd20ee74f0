// A charge is recorded once, whatever the network does to it: a backend that records the sale
// 40 s after it was sent, while the cashier presses whatever the screen offers, or whose first
// copy arrives after the cashier was told to charge again; a gateway's 504 that comes after the
// sale was recorded; a charge whose outcome is unknown, which no order opened from the order
// history may replace; a look-up the backend refuses for good, which the cashier settles; and a
// changed cart whose first send is recorded late, which is told line by line.
import type { Page, Route } from "playwright-core";
import { describe, expect, it } from "vitest";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import { signIn } from "./sign-in";

const CAJA_2 = "654321";
const CASHIER = { pin: "5678", heading: "Punto de Venta" };
const DISPATCH = "**/rpc/dispatch_pos_order";
// The look-up of a charge's order by its attempt id.
const LOOK_UP = (url: URL) =>
  url.pathname.endsWith("/Order") && url.search.includes("metadata=cs.");

async function addSoda(page: Page): Promise<void> {
  await page
    .getByRole("toolbar", { name: "Categorías" })
    .getByRole("button", { name: "Bebidas" })
    .click();
  await page.getByRole("button", { name: /Coca-Cola 500 ml/ }).click();
  await expect.poll(() => page.getByTestId("total").textContent()).toBe("$1.500");
}

// The attempt id each dispatch that left the page carried.
function sentAttemptIds(page: Page): string[] {
  const ids: string[] = [];
  page.on("request", (request) => {
    if (!request.url().includes("/rpc/dispatch_pos_order")) return;
    const body = JSON.parse(request.postData() ?? "{}") as {
      p_params?: { metadata?: { posContext?: { checkoutAttemptId?: string } } };
    };
    ids.push(body.p_params?.metadata?.posContext?.checkoutAttemptId ?? "");
  });
  return ids;
}

describe.skipIf(buildUsesConfiguredBackend())("a charge is recorded once", () => {
  const journey = useBrowserJourney();

  // The request as it left the page, to be sent to the backend from the test later.
  const heldCopy = async (route: Route) => {
    const request = route.request();
    const init = {
      method: "POST",
      headers: await request.allHeaders(),
      body: request.postData(),
    };
    const url = journey.backend.url + new URL(request.url()).pathname;
    return () => fetch(url, init);
  };

  // Every sale sent is recorded by the backend, and its answer lost on the way back.
  const recordButLoseTheAnswer = (page: Page) =>
    page.route(DISPATCH, async (route) => {
      await (
        await heldCopy(route)
      )();
      await route.abort("connectionreset");
    });

  // The cashier of Caja 2 at the sales screen, with every attempt id the page sends and the
  // number of orders before; `clock` hands the page's clock to the journey.
  const openTill = async ({ clock }: { clock: boolean }) => {
    const page = await journey.openPage();
    if (clock) await page.clock.install();
    await page.goto(journey.frontend.url);
    await signIn(page, { code: CAJA_2, ...CASHIER });
    return { page, ids: sentAttemptIds(page), orders: journey.backend.rows("Order").length };
  };

  it("waits for a backend that records the sale 40 s later, and sends a cart told to charge again with its first id", async () => {
    const { page, ids, orders } = await openTill({ clock: true });

    // The backend takes 40 s: past the time limit the screen says it is still waiting, and
    // nothing the cashier does sends the sale again.
    await addSoda(page);
    let record: () => void = () => undefined;
    const recorded = new Promise<void>((resolve) => (record = resolve));
    await page.route(DISPATCH, async (route) => {
      await recorded;
      await route.fallback();
    });
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    const sent = page.waitForRequest("**/rpc/dispatch_pos_order");
    await page.getByRole("button", { name: "Confirmar Cobro" }).click();
    await sent;
    await page.clock.runFor(40_000);
    await page.getByRole("heading", { name: "El servidor todavía no respondió" }).waitFor();
    // Drawn a moment after the clock moved, which runs on beside the 40 s.
    const waitedSeconds = async () => {
      const text = (await page.getByTestId("waited").textContent()) ?? "";
      const [, minutes, seconds] = /^Esperando hace (\d+):(\d\d)$/.exec(text) ?? [];
      return Number(minutes) * 60 + Number(seconds);
    };
    await expect.poll(waitedSeconds).toBeGreaterThanOrEqual(40);
    await page.keyboard.press("Enter");
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    await page.getByRole("heading", { name: "Órdenes", exact: true }).waitFor();
    await page.getByRole("link", { name: "Punto de Venta" }).click();
    await page.getByRole("heading", { name: "El servidor todavía no respondió" }).waitFor();
    expect(await page.getByRole("button", { name: /Cobr/ }).count()).toBe(0);
    record();
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    await page.unroute(DISPATCH);
    expect(ids).toHaveLength(1);
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);

    // The connection drops at once, but the backend gets the sale only 40 s later. The cashier
    // is told it was not recorded and charges again: the same id, so the late copy records
    // nothing.
    await page.getByRole("button", { name: "Nueva Orden" }).click();
    await addSoda(page);
    let deliverLate: () => void = () => undefined;
    let late: Promise<Response> | undefined;
    await page.route(DISPATCH, async (route) => {
      if (late) {
        await route.fallback();
        return;
      }
      const send = await heldCopy(route);
      late = new Promise<void>((resolve) => (deliverLate = resolve)).then(send);
      await route.abort("connectionreset");
    });
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    await page.getByRole("button", { name: "Confirmar Cobro" }).click();
    await page.getByRole("heading", { name: "Verificando el cobro..." }).waitFor();
    await page.clock.runFor(30_000);
    await page.getByText("El cobro no se registró. Podés cobrar de nuevo.").waitFor();
    await page.getByRole("button", { name: "Confirmar Cobro" }).click();
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    deliverLate();
    // Asked for one row, as the page asks.
    const answer = (await (await late)?.json()) as { localId: number };
    await page.unroute(DISPATCH);
    expect(ids).toHaveLength(3);
    expect(ids[2]).toBe(ids[1]);
    expect(ids[1]).not.toBe(ids[0]);
    expect(journey.backend.rows("Order")).toHaveLength(orders + 2);
    await page.getByText(`Orden #${String(answer.localId)}`).waitFor();
  });

  it("takes a gateway's 504 after the sale was recorded for an unknown outcome: found, shown, one order", async () => {
    const { page, ids, orders } = await openTill({ clock: false });
    await addSoda(page);
    await page.route(DISPATCH, async (route) => {
      await (
        await heldCopy(route)
      )();
      await route.fulfill({
        status: 504,
        contentType: "application/json",
        body: JSON.stringify({ code: "504", message: "upstream request timeout" }),
      });
    });
    await page.getByRole("button", { name: "Virtual" }).click();
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    await page.unroute(DISPATCH);
    expect(await page.getByText(/Error al procesar el pago/).count()).toBe(0);
    expect(ids).toHaveLength(1);
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);
  });

  it("keeps a charge whose outcome is unknown when an order is opened to add to it, until it is verified", async () => {
    const { page, orders } = await openTill({ clock: false });
    await addSoda(page);
    // Recorded, but neither the answer nor any look-up reaches the page.
    await recordButLoseTheAnswer(page);
    await page.route(LOOK_UP, (route) => route.abort("connectionreset"));
    await page.getByRole("button", { name: "Virtual" }).click();
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    await page.getByRole("heading", { name: "No se pudo confirmar el cobro" }).waitFor();

    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    // The seeded table order, still open.
    await page
      .getByRole("row")
      .filter({ hasText: /6\.400/ })
      .getByRole("button", { name: "Abrir menú" })
      .click();
    await page.getByRole("menuitem", { name: "Ver detalle" }).click();
    await page.getByRole("button", { name: "Agregar más artículos" }).click();
    await page
      .getByText(
        "Hay un cobro sin confirmar: la venta pudo haberse registrado. Verificalo antes de cambiar de orden.",
      )
      .waitFor();
    expect(await page.getByRole("heading", { name: "Punto de Venta" }).count()).toBe(0);

    await page.unroute(LOOK_UP);
    await page.getByRole("button", { name: "Verificar" }).click();
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    expect(await page.getByText(/Actualización Orden/).count()).toBe(0);
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);
  });

  it("leaves a look-up refused for good to the cashier past the time limit, with the screens open meanwhile: one order", async () => {
    const { page, ids, orders } = await openTill({ clock: true });
    const decisions: unknown[] = [];
    page.on("console", (message) => {
      if (message.text().includes("el cajero decidió")) {
        void message
          .args()[1]
          ?.jsonValue()
          .then((detail) => decisions.push(detail));
      }
    });
    await addSoda(page);
    // Recorded, but the answer is lost, and every look-up is refused as a json column refuses it.
    await recordButLoseTheAnswer(page);
    await page.route(LOOK_UP, (route) =>
      route.fulfill({
        status: 403,
        contentType: "application/json",
        body: JSON.stringify({ code: "42501", message: "permission denied for table Order" }),
      }),
    );
    await page.getByRole("button", { name: "Virtual" }).click();
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    await page.getByRole("heading", { name: "No se pudo confirmar el cobro" }).waitFor();
    await page.getByText("El servidor rechazó la consulta del cobro:").waitFor();
    await page.getByText("permission denied for table Order").waitFor();
    const decideRecorded = page.getByRole("button", { name: "La venta quedó registrada" });
    expect(await decideRecorded.count()).toBe(0);

    // Past the time limit the way forward is there. The order history and the sales screen open
    // at once, though the shift the sales screen reads never answers.
    await page.clock.runFor(30_000);
    await decideRecorded.waitFor();
    await page.route("**/rest/v1/PosShift?**", () => new Promise<void>(() => undefined));
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    const recorded = journey.backend.rows("Order").at(-1);
    await page.getByRole("cell", { name: `#${String(recorded?.local_id)}` }).waitFor();
    await page.getByRole("link", { name: "Punto de Venta" }).click();
    await page.getByRole("heading", { name: "No se pudo confirmar el cobro" }).waitFor();

    page.once("dialog", (dialog) => void dialog.accept());
    await decideRecorded.click();
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    await page
      .getByText("Se dio por registrada según tu confirmación, sin leer la orden.")
      .waitFor();
    await expect.poll(() => decisions).toEqual([{ attemptId: ids[0] }]);
    expect(ids).toHaveLength(1);
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);
  });

  it("tells a changed cart whose first send was recorded late which lines the order lacks, and keeps them for the next sale: one order", async () => {
    const { page, ids, orders } = await openTill({ clock: true });
    await addSoda(page);
    // The connection drops at once; the backend gets the sale only after the cashier was told
    // it was not recorded.
    let late: (() => Promise<Response>) | undefined;
    await page.route(DISPATCH, async (route) => {
      if (late) {
        await route.fallback();
        return;
      }
      late = await heldCopy(route);
      await route.abort("connectionreset");
    });
    await page.getByRole("button", { name: "Virtual" }).click();
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    await page.getByRole("heading", { name: "Verificando el cobro..." }).waitFor();
    await page.clock.runFor(30_000);
    await page.getByText("El cobro no se registró. Podés cobrar de nuevo.").waitFor();
    const first = (await (await late?.())?.json()) as { localId: number };

    // Water added, charged again: the same sale, so the same id.
    await page.getByRole("button", { name: /Agua Mineral 1,5 L/ }).click();
    await expect.poll(() => page.getByTestId("total").textContent()).toBe("$2.400");
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    await page
      .getByText(
        `La venta registrada es la Orden #${String(first.localId)}, por $1.500: no coincide con el carrito.`,
      )
      .waitFor();
    await page
      .getByText("Le falta: Agua Mineral 1,5 L (1 un.). Quedó en el carrito para la próxima venta.")
      .waitFor();
    await expect
      .poll(() => page.getByTestId("success-summary").textContent())
      .toBe("Total de la orden:$1.500");
    expect(ids).toHaveLength(2);
    expect(ids[1]).toBe(ids[0]);
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);

    // The next sale starts with the water.
    await page.getByRole("button", { name: "Nueva Orden" }).click();
    await expect.poll(() => page.getByTestId("total").textContent()).toBe("$900");
    await page.unroute(DISPATCH);
  });
});
