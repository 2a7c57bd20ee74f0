// A cash shift in the real program: opened on a terminal that requires one, a sale made in it,
// and the window's close button asking for the blind count before the program ends; unless
// the shift was closed elsewhere, and only once a locked terminal knows who counts.
import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { saleLine } from "../backend/seed";
import type { Backend } from "../backend/server";
import { buildUsesConfiguredBackend } from "../frontend-build";
import { clickButton, type SignIn, signIn, waitForText } from "./page-actions";
import { requestWindowClose, useWindowJourney } from "./shell-session";

const SETTINGS_FILE = path.join("com.quelvora.pos", ".settings.dat");

// A cash sale of one item in pesos, made by the cashier in the shift, as the point of sale
// sends it.
async function sellInShift(backend: Backend, dataHome: string, shiftId: number, cents: number) {
  const { deviceToken } = JSON.parse(readFileSync(path.join(dataHome, SETTINGS_FILE), "utf8")) as {
    deviceToken: string;
  };
  const call = async (address: string, bearer: string, body: unknown) => {
    const response = await fetch(`${backend.url}${address}`, {
      method: "POST",
      headers: {
        apikey: backend.anonKey,
        Authorization: `Bearer ${bearer}`,
        "Content-Type": "application/json",
      },
      body: JSON.stringify(body),
    });
    expect(response.status).toBeLessThan(300);
    return (await response.json()) as unknown;
  };
  const { token } = (await call("/functions/v1/login-operator", deviceToken, {
    pin: "5678",
  })) as { token: string };
  await call("/rest/v1/rpc/dispatch_pos_order", token, {
    p_params: {
      businessId: 1,
      shopId: 1,
      terminalId: 1,
      operatorId: 2,
      shiftId,
      paymentMethod: "CASH",
      totalAmount: cents,
      customerNote: "",
      items: { a: saleLine(1, "Coca-Cola 500 ml", cents, 1) },
      metadata: {},
      priceListId: null,
      discountTotal: 0,
      surchargeTotal: 0,
    },
  });
}

// Caja 1's cashier, who lands on the sales screen while the terminal's shift is open.
const CAJA_1_CASHIER: SignIn = {
  code: "123456",
  terminal: "Caja 1",
  pin: "5678",
  paths: ["/dashboard/pos"],
  heading: "Punto de Venta",
};

// A shift open on Caja 1 with pesos in the drawer, as if opened there earlier: the backend's
// own row, which changes as the backend does.
function openShiftOnCaja1(backend: Backend) {
  const shift = backend.db.insert("PosShift", {
    terminal_id: 1,
    opened_by_operator_id: 2,
    status: "OPEN",
    opened_at: new Date().toISOString(),
  });
  backend.db.insert("PosShiftBalance", {
    shift_id: shift.id,
    currency_id: 1,
    opening_amount: 500000,
    expected_amount: 500000,
  });
  return shift;
}

describe.skipIf(buildUsesConfiguredBackend())("a cash shift in the real window", () => {
  const journey = useWindowJourney();

  it("lets the window close once the shift was closed from elsewhere", async () => {
    const shift = openShiftOnCaja1(journey.backend);
    const session = await journey.start();
    await signIn(session.driver, CAJA_1_CASHIER);

    // Closed from the back office while the sales screen is open.
    journey.backend.db.update("PosShift", shift, {
      status: "CLOSED",
      closed_at: new Date().toISOString(),
    });
    await requestWindowClose();

    expect(await session.exited).toBe(0);
  });

  it("asks a locked terminal for an operator's PIN before the count", async () => {
    const shift = openShiftOnCaja1(journey.backend);
    const session = await journey.start();
    const { driver } = session;
    await signIn(driver, CAJA_1_CASHIER);
    await clickButton(driver, "Bloquear Caja");
    await waitForText(driver, "Iniciar sesion en Caja 1");

    await requestWindowClose();
    await waitForText(driver, "PIN del operador");
    expect(await driver.execute(`return document.querySelector("#counted-1")`)).toBeNull();
    await driver.sendKeys(await driver.findElement("#close-shift-pin"), "5678\uE007");
    await driver.waitFor(`return document.querySelector("#counted-1") !== null`);
    await driver.sendKeys(await driver.findElement("#counted-1"), "5000");
    await clickButton(driver, "Cerrar y Salir");

    expect(await session.exited).toBe(0);
    expect(shift).toMatchObject({ status: "CLOSED", closed_by_operator_id: 2 });
  });

  it("opens with pesos and dollars, sells, and on closing the window counts blind and ends", async () => {
    const session = await journey.start();
    const { driver, dataHome } = session;
    const { backend } = journey;
    // Caja 1 requires a shift: the sales screen sends the cashier to open one.
    await signIn(driver, {
      ...CAJA_1_CASHIER,
      paths: ["/dashboard/open-shift"],
      heading: "Apertura de Caja",
    });
    await driver.waitFor(`return document.querySelector("#opening-1") !== null`);
    await driver.sendKeys(await driver.findElement("#opening-1"), "5000");
    await clickButton(driver, "Agregar otra divisa");
    await clickButton(driver, "Fondo en Dólar estadounidense", "menuitem");
    await driver.sendKeys(await driver.findElement("#opening-2"), "100");
    await clickButton(driver, "Confirmar y Abrir Caja");
    await driver.waitFor(`return location.pathname === "/dashboard/pos"`);

    const shift = backend
      .rows("PosShift")
      .find((row) => row.terminal_id === 1 && row.status === "OPEN");
    expect(shift).toBeDefined();
    const shiftId = Number(shift?.id);
    const balances = () =>
      backend
        .rows("PosShiftBalance")
        .filter((row) => row.shift_id === shiftId)
        .map(({ currency_id, opening_amount, counted_amount, variance }) => ({
          currency_id,
          opening_amount,
          counted_amount,
          variance,
        }));
    expect(balances()).toEqual([
      { currency_id: 1, opening_amount: 500000, counted_amount: null, variance: null },
      { currency_id: 2, opening_amount: 10000, counted_amount: null, variance: null },
    ]);

    await sellInShift(backend, dataHome, shiftId, 150000);

    await requestWindowClose();
    await waitForText(driver, "Cierre de Caja — Arqueo Ciego");
    await driver.waitFor(`return document.querySelector("#counted-2") !== null`);
    // Counted with the amounts masked, as a cashier would beside a customer.
    await driver.click(await driver.findElement('[aria-label="Ocultar monto"]'));
    await driver.sendKeys(await driver.findElement("#counted-1"), "6500");
    await driver.sendKeys(await driver.findElement("#counted-2"), "100");
    await clickButton(driver, "Cerrar y Salir");

    expect(await session.exited).toBe(0);
    expect(backend.rows("PosShift").find((row) => row.id === shiftId)?.status).toBe("CLOSED");
    expect(balances()).toEqual([
      { currency_id: 1, opening_amount: 500000, counted_amount: 650000, variance: 0 },
      { currency_id: 2, opening_amount: 10000, counted_amount: 10000, variance: 0 },
    ]);
  });
});
