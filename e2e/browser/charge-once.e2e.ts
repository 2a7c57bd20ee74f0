// A charge is recorded once, whatever the network does to it: a backend that records the sale
// 40 s after it was sent, while the cashier presses whatever the screen offers, or whose first
// copy arrives after the cashier was told to charge again; a gateway's 504 that comes after the
// sale was recorded; a charge whose outcome is unknown, which no order opened from the order
// history may replace; a look-up the backend refuses for good, which the cashier settles; look-up
// rows that name no order, which prove nothing; a changed cart whose first send is recorded late,
// which is told line by line; a sale charged again in cash that the backend holds as paid with
// the wallet, shown and printed as recorded; and what the backend turns out to hold after the
// cashier's own decision, told on whatever screen is open, after a reload too. An order added to
// shows the payment its lost send recorded, and an order's payment is recorded once, whether its
// repeat is refused as closed or its record lands after the look-up, on a backend clock minutes
// off the terminal's.
import type { Page, Route } from "playwright-core";
import { describe, expect, it } from "vitest";
import { DEMO } from "../backend/seed";
import { connect } from "../backend/testing";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { useBrowserJourney } from "./chromium";
import { pairedTerminalSettings, shellStandIn } from "./shell-stand-in";
import { signIn } from "./sign-in";

const [, CAJA_2] = DEMO.terminals;
const CASHIER = { pin: "5678", heading: "Punto de Venta" };
const DISPATCH = "**/rpc/dispatch_pos_order";
// The look-up of a charge's order by its attempt id, among the order's own columns.
const ATTEMPT_FILTER = "metadata->posContext->>checkoutAttemptId";
const LOOK_UP = (url: URL) =>
  url.pathname.endsWith("/rest/v1/Order") && url.searchParams.has(ATTEMPT_FILTER);
// The longest a decided sale's look-up waits before it asks a silent backend again.
const LONGEST_RETRY_MS = 60_000;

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
  // number of orders before; `clock` hands the page's clock to the journey; `printer` opens it
  // in the shell, paired already, with a receipt printer.
  const openTill = async ({ clock, printer = false }: { clock: boolean; printer?: boolean }) => {
    let page: Page;
    if (printer) {
      const { deviceToken } = await connect(journey.backend, CAJA_2.pairingCode);
      page = await journey.openPage(
        pairedTerminalSettings(CAJA_2, deviceToken, {
          receiptPrinterName: "Caja Termica",
          receiptPrinterSize: "80mm",
        }),
      );
    } else {
      page = await journey.openPage();
    }
    if (clock) await page.clock.install();
    await page.goto(journey.frontend.url);
    await signIn(page, printer ? CASHIER : { code: CAJA_2.pairingCode, ...CASHIER });
    return { page, ids: sentAttemptIds(page), orders: journey.backend.rows("Order").length };
  };

  // The cashier's way forward past the time limit, confirmed.
  const decide = async (page: Page, decision: "La venta quedó registrada" | "No se registró") => {
    await page.clock.runFor(30_000);
    page.once("dialog", (dialog) => void dialog.accept());
    await page.getByRole("button", { name: new RegExp(`^${decision}`) }).click();
  };

  // Look-ups reach the backend again only once the next charge has left: the look-up of the
  // cashier's decision can't settle the cart before the cashier charges it again.
  const lookUpsBackWithTheNextCharge = async (page: Page) => {
    await page.unroute(DISPATCH);
    await page.route(DISPATCH, async (route) => {
      await page.unroute(LOOK_UP);
      await route.fallback();
    });
  };

  // The sale charged with the wallet, no look-up reaching the backend, and given up on by the
  // cashier past the time limit: the cart is back, with its attempt id.
  const giveUpOnAWalletSale = async (page: Page, charge = "Cobrar Orden") => {
    await page.route(LOOK_UP, (route) => route.abort("connectionreset"));
    await page.getByRole("button", { name: "Virtual" }).click();
    await page.getByRole("button", { name: charge }).click();
    await page.getByRole("heading", { name: "No se pudo confirmar el cobro" }).waitFor();
    await decide(page, "No se registró");
  };

  // Charged again in cash after a wallet sale given up on: the backend holds the sale's id
  // already, paid with the wallet, and the success screen shows that, not the cart's cash.
  const chargeAgainInCash = async (page: Page, charge: string, heading: string) => {
    await page.getByRole("button", { name: "Efectivo", exact: true }).click();
    await page.getByRole("button", { name: charge }).click();
    await page.getByRole("button", { name: "Confirmar Cobro" }).click();
    await page.getByRole("heading", { name: heading }).waitFor();
    await expect
      .poll(() => page.getByTestId("success-summary").textContent())
      .toBe("Total cobrado:$1.500Método:Billetera Virtual");
    await page
      .getByText("Quedó registrada con Billetera Virtual por $1.500; el carrito decía Efectivo.")
      .waitFor();
  };

  // The connection drops at once and no look-up reaches the backend; the cashier gives the sale
  // up and empties the cart. The backend gets the sale only when the returned function sends
  // the copy kept of it.
  const giveUpOnASaleHeldBackAndEmpty = async (page: Page) => {
    let late: (() => Promise<Response>) | undefined;
    await page.route(DISPATCH, async (route) => {
      late = await heldCopy(route);
      await route.abort("connectionreset");
    });
    await giveUpOnAWalletSale(page);
    await page.getByRole("button", { name: "Vaciar orden" }).click();
    return () => {
      if (!late) throw new Error("The sale was never sent.");
      return late();
    };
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

  it("takes a gateway's 504 after the sale was recorded for an unknown outcome: found by the order's own columns, read through its detail, shown, one order", async () => {
    const { page, ids, orders } = await openTill({ clock: false });
    const asked: URL[] = [];
    page.on("request", (request) => {
      const url = new URL(request.url());
      if (
        /\/(rest\/v1|rpc)\//.test(url.pathname) &&
        !url.pathname.endsWith("/dispatch_pos_order")
      ) {
        asked.push(url);
      }
    });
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
    // The look-up names the order's own columns and the order detail's function, nothing else.
    const lookUp = asked.find(LOOK_UP);
    expect(lookUp?.searchParams.get("select")).toBe("id,local_id,total_amount,paid_amount");
    expect(lookUp?.searchParams.get(ATTEMPT_FILTER)).toBe(`eq.${ids[0] ?? ""}`);
    const after = asked.slice(lookUp ? asked.indexOf(lookUp) : 0).map((url) => url.pathname);
    expect(after.slice(0, 2)).toEqual(["/rest/v1/Order", "/rest/v1/rpc/get_order_by_id"]);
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
      .getByText("La venta se dio por registrada según tu confirmación, sin leer la orden.")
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
      .toBe("Total cobrado:$1.500Método:Billetera Virtual");
    expect(ids).toHaveLength(2);
    expect(ids[1]).toBe(ids[0]);
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);

    // The next sale starts with the water.
    await page.getByRole("button", { name: "Nueva Orden" }).click();
    await expect.poll(() => page.getByTestId("total").textContent()).toBe("$900");
    await page.unroute(DISPATCH);
  });
  it("takes look-up rows that name no order for no proof: the outcome stays unknown with the way forward, no order", async () => {
    const { page, orders } = await openTill({ clock: true });
    await addSoda(page);
    // Nothing reaches the backend; every look-up answers rows without an order id.
    await page.route(DISPATCH, (route) => route.abort("connectionreset"));
    let rows = "[{}]";
    await page.route(LOOK_UP, (route) =>
      route.fulfill({ status: 200, contentType: "application/json", body: rows }),
    );
    await page.getByRole("button", { name: "Virtual" }).click();
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    const unknown = page.getByText(
      "El servidor respondió sin los datos esperados. La venta pudo haberse registrado: no se puede volver a cobrar hasta confirmarlo.",
    );
    await unknown.waitFor();
    for (const next of ["[null]", '[{"id":"x"}]']) {
      rows = next;
      const answered = page.waitForResponse((response) => LOOK_UP(new URL(response.url())));
      await page.getByRole("button", { name: "Verificar de nuevo" }).click();
      await answered;
      await unknown.waitFor();
    }
    await page.clock.runFor(30_000);
    await page.getByRole("button", { name: "La venta quedó registrada" }).waitFor();
    await page.getByRole("button", { name: "No se registró: volver al carrito" }).waitFor();
    expect(await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).count()).toBe(0);
    expect(journey.backend.rows("Order")).toHaveLength(orders);
    await page.unroute(DISPATCH);
    await page.unroute(LOOK_UP);
  });

  it("shows a sale charged again in cash as the order recorded it, with the wallet, and prints its ticket from that order: one order", async () => {
    const { page, ids, orders } = await openTill({ clock: true, printer: true });
    await addSoda(page);
    // Recorded with the wallet, its answer lost, and no look-up reaches the backend: the
    // cashier sends it back to the cart.
    await recordButLoseTheAnswer(page);
    await giveUpOnAWalletSale(page);
    await lookUpsBackWithTheNextCharge(page);

    await chargeAgainInCash(page, "Cobrar Orden", "¡Cobro Exitoso!");
    await page.getByRole("button", { name: "Imprimir Ticket" }).click();
    await page.getByText("Ticket impreso correctamente").waitFor();
    const ticket = JSON.stringify((await shellStandIn(page)).printed.at(-1));
    // The receipt names the wallet by the transfer it is, and no cash handed over.
    expect(ticket).toContain("Transferencia");
    expect(ticket).not.toContain("Efectivo");
    expect(ids).toHaveLength(2);
    expect(ids[1]).toBe(ids[0]);
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);
    const recorded = journey.backend.rows("Order").at(-1);
    expect(journey.backend.rows("OrderPrintJob").at(-1)).toMatchObject({
      order_id: recorded?.id,
      status: "PRINTED",
    });
  });

  it("tells on the order history that a sale given up on was recorded afterwards, with a way to open it", async () => {
    const { page, orders } = await openTill({ clock: true });
    await addSoda(page);
    const sendLate = await giveUpOnASaleHeldBackAndEmpty(page);
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    await page.getByRole("heading", { name: "Órdenes", exact: true }).waitFor();

    const recorded = (await (await sendLate()).json()) as { orderId: number; localId: number };
    await page.unroute(LOOK_UP);
    await page.clock.runFor(LONGEST_RETRY_MS);
    await page
      .getByText(
        `La venta que diste por no registrada quedó registrada como Orden #${String(recorded.localId)}, por $1.500. Si la cobraste de nuevo, puede estar cobrada dos veces: revisá la orden en Historial de Órdenes.`,
      )
      .waitFor();
    await page.getByRole("link", { name: "Ver orden" }).click();
    await page
      .getByRole("dialog")
      .getByText(`Detalle de la orden #${String(recorded.localId)}`)
      .waitFor();
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);
    await page.unroute(DISPATCH);
  });

  it("tells a sale taken for recorded, whose held send then fails, what the order found lacks: one order", async () => {
    const { page, ids, orders } = await openTill({ clock: true });
    await addSoda(page);
    // The first send is recorded, its answer lost; no look-up reaches the backend.
    await recordButLoseTheAnswer(page);
    await giveUpOnAWalletSale(page);

    // Water added and charged again; this send is held on its way while the cashier takes the
    // sale for recorded and goes on to the order history.
    await page.unroute(DISPATCH);
    let release: () => void = () => undefined;
    const released = new Promise<void>((resolve) => (release = resolve));
    await page.route(DISPATCH, async (route) => {
      await released;
      await route.fallback();
    });
    await page.getByRole("button", { name: /Agua Mineral 1,5 L/ }).click();
    await expect.poll(() => page.getByTestId("total").textContent()).toBe("$2.400");
    const sent = page.waitForRequest("**/rpc/dispatch_pos_order");
    await page.getByRole("button", { name: "Cobrar Orden" }).click();
    await sent;
    await decide(page, "La venta quedó registrada");
    await page.getByRole("heading", { name: "¡Cobro Exitoso!" }).waitFor();
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    await page.getByRole("heading", { name: "Órdenes", exact: true }).waitFor();

    // The backend answers again: the held send is refused, its id recorded by the first.
    await page.unroute(LOOK_UP);
    const refused = page.waitForResponse("**/rpc/dispatch_pos_order");
    release();
    expect((await refused).status()).toBe(409);
    const recorded = journey.backend.rows("Order").at(-1);
    await page
      .getByText(
        `La venta que diste por registrada quedó como Orden #${String(recorded?.local_id)} por $1.500: falta Agua Mineral 1,5 L.`,
      )
      .waitFor();
    await page.getByRole("link", { name: "Ver orden" }).waitFor();
    expect(ids).toHaveLength(2);
    expect(ids[1]).toBe(ids[0]);
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);

    // The success screen, still the sale's, shows the order found, as the toast does: its $1.500,
    // and the water kept for the next sale.
    await page.getByRole("link", { name: "Punto de Venta" }).click();
    await expect
      .poll(() => page.getByTestId("success-summary").textContent())
      .toBe("Total cobrado:$1.500Método:Billetera Virtual");
    await page
      .getByText("Le falta: Agua Mineral 1,5 L (1 un.). Quedó en el carrito para la próxima venta.")
      .waitFor();
    await page.unroute(DISPATCH);
  });

  it("tells a sale given up on and emptied, whose send the backend records while the page reloads, once the sales screen is back: one order", async () => {
    const { page, orders } = await openTill({ clock: true });
    await addSoda(page);
    // The backend gets the sale only while the page reloads.
    const sendLate = await giveUpOnASaleHeldBackAndEmpty(page);
    await page.unroute(LOOK_UP);
    await page.unroute(DISPATCH);

    // The page is reloaded, and the first send lands meanwhile.
    await page.reload();
    const recorded = (await (await sendLate()).json()) as { localId: number };
    await signIn(page, CASHIER);
    await page
      .getByText(
        `La venta que diste por no registrada quedó registrada como Orden #${String(recorded.localId)}, por $1.500. Si la cobraste de nuevo, puede estar cobrada dos veces: revisá la orden en Historial de Órdenes.`,
      )
      .waitFor();
    expect(journey.backend.rows("Order")).toHaveLength(orders + 1);

    // Told once: not again after another reload.
    await page.reload();
    await signIn(page, CASHIER);
    await page.clock.runFor(LONGEST_RETRY_MS);
    expect(await page.getByText(/diste por no registrada/).count()).toBe(0);
  });

  it("shows an order added to as its lost wallet payment recorded it, after the cashier gave it up and charged it in cash: one payment, no toast about the very order", async () => {
    const { page, ids } = await openTill({ clock: true });
    // The seeded table order, opened to add a soda to it.
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    await page
      .getByRole("row")
      .filter({ hasText: /6\.400/ })
      .getByRole("button", { name: "Abrir menú" })
      .click();
    await page.getByRole("menuitem", { name: "Ver detalle" }).click();
    await page.getByRole("button", { name: "Agregar más artículos" }).click();
    await page.getByRole("heading", { name: "Punto de Venta" }).waitFor();
    const tableOrder = journey.backend.rows("Order").find((row) => row.total_amount === 640000);
    const paymentsOf = () =>
      journey.backend
        .rows("OrderPayment")
        .filter((link) => link.order_id === tableOrder?.id)
        .map((link) => journey.backend.rows("Payment").find((row) => row.id === link.payment_id));
    expect(paymentsOf()).toEqual([]);
    await addSoda(page);

    // Recorded with the wallet, its answer lost, no look-up reaching the backend: given up.
    await recordButLoseTheAnswer(page);
    await giveUpOnAWalletSale(page, "Actualizar Orden");
    await lookUpsBackWithTheNextCharge(page);

    // The order holds the sale's id already, with the wallet's payment.
    await chargeAgainInCash(page, "Actualizar Orden", "¡Orden Actualizada!");
    await page
      .getByText("Los tickets de esta venta se imprimen desde Historial de Órdenes.")
      .waitFor();
    expect(await page.getByRole("button", { name: "Imprimir Ticket" }).count()).toBe(0);
    expect(ids).toHaveLength(2);
    expect(ids[1]).toBe(ids[0]);
    expect(paymentsOf()).toEqual([expect.objectContaining({ amount: 150000 })]);

    // The cashier's decision was about the very order the sale settled: nothing more is told.
    await page.getByRole("button", { name: "Nueva Orden" }).click();
    await page.clock.runFor(LONGEST_RETRY_MS);
    await page.clock.runFor(LONGEST_RETRY_MS);
    expect(await page.getByText(/diste por no registrada|existe además/).count()).toBe(0);
    await page.unroute(DISPATCH);
  });

  // The seeded table order, confirmed, made ready and opened for its payment of $6.400 in the
  // order history.
  const collectTableOrder = async (page: Page) => {
    await page.getByRole("link", { name: "Historial de Órdenes" }).click();
    const row = page.getByRole("row").filter({ hasText: /6\.400/ });
    await row.getByRole("button", { name: "Abrir menú" }).click();
    await page.getByRole("menuitem", { name: "Ver detalle" }).click();
    await page.getByRole("button", { name: "Confirmar Pedido" }).click();
    await page.getByRole("button", { name: "Pedido Listo / Despachar" }).click();
    await page.getByRole("button", { name: "Completar Orden" }).click();
    const dialog = page.getByRole("dialog", { name: "Pagos Manuales" });
    await dialog.waitFor();
    const order = journey.backend
      .rows("Order")
      .find((candidate) => candidate.total_amount === 640000);
    const payments = () =>
      journey.backend.rows("OrderPayment").filter((link) => link.order_id === order?.id);
    const completions = () =>
      journey.backend.requests.filter(
        ({ method, path }) => method === "POST" && path.endsWith("/rpc/complete_pos_order"),
      );
    return { dialog, payments, completions };
  };
  const COMPLETE = "**/rpc/complete_pos_order";
  // The order's payments as a completion's look-up reads them.
  const SETTLEMENT = (url: URL) =>
    url.pathname.endsWith("/rest/v1/Order") &&
    (url.searchParams.get("select") ?? "").startsWith("status:");

  it("tells an order's payment recorded though its answer and look-up were lost, when the cashier's repeat is refused as closed: one payment", async () => {
    const { page } = await openTill({ clock: false });
    const { dialog, payments, completions } = await collectTableOrder(page);
    // Recorded, its answer lost; from then on no look-up reaches the backend.
    let sent = false;
    await page.route(COMPLETE, async (route) => {
      await (
        await heldCopy(route)
      )();
      sent = true;
      await route.abort("connectionreset");
    });
    await page.route(SETTLEMENT, (route) =>
      sent ? route.abort("connectionreset") : route.fallback(),
    );
    await dialog.getByRole("button", { name: "Confirmar y Cobrar" }).click();
    const notice = dialog.getByRole("alert").filter({ hasText: "puede haberse registrado" });
    await notice
      .getByText(
        "No se pudo confirmar si se registró: puede haberse registrado. Revisá los pagos de la orden en Historial de Órdenes antes de repetir.",
      )
      .waitFor();
    expect(payments()).toHaveLength(1);

    // The cashier says it was not recorded: the same payment goes again and is refused as
    // closed, which the earlier send, looked up again, explains.
    await page.unroute(COMPLETE);
    await page.unroute(SETTLEMENT);
    await notice.getByRole("button", { name: "No se registró: enviar de nuevo" }).click();
    await page.getByText("Orden cobrada y completada con éxito.").waitFor();
    await dialog.waitFor({ state: "detached" });
    expect(await page.getByText(/Error:/).count()).toBe(0);
    expect(completions()).toHaveLength(2);
    expect(payments()).toHaveLength(1);
  });

  it("finds an order's payment the backend records after its look-up, on a clock five minutes behind, when pressed again: sent once, one payment", async () => {
    journey.backend.setClockOffset(-5 * 60_000);
    try {
      const { page } = await openTill({ clock: false });
      const { dialog, payments, completions } = await collectTableOrder(page);
      const held = journey.backend.holdPastTimeout(
        (method, path) => method === "POST" && path.endsWith("/rpc/complete_pos_order"),
      );
      await dialog.getByRole("button", { name: "Confirmar y Cobrar" }).click();
      await held.answered;
      await dialog
        .getByText(
          "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos instantes. Revisá los pagos de la orden en Historial de Órdenes antes de repetir.",
        )
        .waitFor();
      expect(payments()).toHaveLength(0);
      // Pressed again before it lands: looked for, nothing sent.
      const lookUps = () =>
        journey.backend.requests.filter(
          ({ method, path, search }) =>
            method === "GET" &&
            path.endsWith("/rest/v1/Order") &&
            decodeURIComponent(search).includes("select=status:"),
        ).length;
      const looked = lookUps();
      await dialog.getByRole("button", { name: "Confirmar y Cobrar" }).click();
      await expect.poll(lookUps).toBe(looked + 1);
      await dialog
        .getByRole("alert")
        .filter({ hasText: "todavía no aparece registrado" })
        .waitFor();

      held.land();
      expect(payments()).toHaveLength(1);
      await dialog.getByRole("button", { name: "Confirmar y Cobrar" }).click();
      await page.getByText("Orden cobrada y completada con éxito.").waitFor();
      expect(completions()).toHaveLength(1);
      expect(payments()).toHaveLength(1);
    } finally {
      journey.backend.setClockOffset(0);
    }
  });
});
