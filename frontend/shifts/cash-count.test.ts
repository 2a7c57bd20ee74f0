import { describe, expect, it } from "vitest";
import type { ShiftDetail, ShiftPayment } from "@/data/shifts/types";
import {
  combinedDateLine,
  countCash,
  type CurrencyCount,
  formatCashAmount,
  involvedStaff,
} from "./cash-count";

type Balance = ShiftDetail["balances"][number];
type Movement = ShiftDetail["movements"][number];

const ana = { id: 1, name: "Ana" };
const luis = { id: 2, name: "Luis" };

function balance(currency: string | null, opening: number, stored: Partial<Balance> = {}): Balance {
  return {
    shift_id: 1,
    currency_id: currency === "USD" ? 2 : 1,
    opening_amount: opening,
    expected_amount: opening,
    counted_amount: null,
    variance: null,
    currency: currency === null ? null : { name: currency },
    ...stored,
  };
}

function movement(
  type: "PAY_IN" | "PAY_OUT",
  amount: number,
  currency: string | null = "ARS",
  operator = luis,
): Movement {
  return {
    id: amount,
    shift_id: 1,
    operator_id: operator.id,
    user_id: null,
    type,
    amount,
    currency_id: 1,
    concept: "x",
    created_at: "2025-06-01T12:00:00Z",
    operator,
    currency: currency === null ? null : { name: currency },
  };
}

function payment(
  method: string | null,
  amount: number,
  currency: string | null = "ARS",
  { status = "COMPLETED", orderStatus = "COMPLETED" } = {},
): ShiftPayment {
  return {
    id: amount,
    amount,
    created_at: "2025-06-01T12:00:00Z",
    status: { name: status },
    currency: currency === null ? null : { name: currency },
    method: method === null ? null : { name: method },
    orderpayments: [
      { order: { id: 9, local_id: 3, status: { name: orderStatus }, operator: { name: "Luis" } } },
    ],
  };
}

function shift(fields: Partial<ShiftDetail>): ShiftDetail {
  return {
    id: 1,
    terminal_id: 4,
    opened_by_operator_id: 1,
    status: "OPEN",
    opened_at: "2025-06-01T09:00:00Z",
    closed_at: null,
    terminal: { id: 4, name: "Caja 1" },
    opened_by_operator: ana,
    closed_by_operator: null,
    movements: [],
    balances: [],
    orders: [],
    payments: [],
    stockSummary: [],
    ...fields,
  };
}

const counted = (
  currencyName: string,
  figures: Partial<Omit<CurrencyCount, "currencyName">>,
): CurrencyCount => ({
  currencyName,
  opening: 0,
  expected: 0,
  counted: 0,
  variance: 0,
  payIn: 0,
  payOut: 0,
  salesCash: 0,
  ...figures,
});

describe("the count of one shift", () => {
  const cases: [string, ShiftDetail, CurrencyCount[], number][] = [
    [
      "an open shift expects opening + pay-ins - pay-outs + cash sales; a card sale is digital only",
      shift({
        balances: [balance("ARS", 100000)],
        movements: [movement("PAY_IN", 5000), movement("PAY_OUT", 2000)],
        payments: [payment("CASH", 30000), payment("CARD", 10000)],
      }),
      [
        counted("ARS", {
          opening: 100000,
          expected: 133000,
          payIn: 5000,
          payOut: 2000,
          salesCash: 30000,
        }),
      ],
      10000,
    ],
    [
      "cancelled payments and payments of cancelled orders are left out",
      shift({
        balances: [balance("ARS", 1000)],
        payments: [
          payment("CASH", 500, "ARS", { status: "CANCELLED" }),
          payment("cash", 700, "ARS", { orderStatus: "CANCELLED" }),
          payment("TRANSFER", 900, "ARS", { status: "CANCELLED" }),
          payment("cash", 300),
        ],
      }),
      [counted("ARS", { opening: 1000, expected: 1300, salesCash: 300 })],
      0,
    ],
    [
      "a pay-out in USD opens a USD entry at zero; currencies in the order first met",
      shift({
        balances: [balance("ARS", 500000)],
        movements: [movement("PAY_OUT", 1500, "USD")],
        payments: [payment("CASH", 2000, "EUR"), payment("CASH", 100, "USD")],
      }),
      [
        counted("ARS", { opening: 500000, expected: 500000 }),
        counted("USD", { expected: -1400, payOut: 1500, salesCash: 100 }),
        counted("EUR", { expected: 2000, salesCash: 2000 }),
      ],
      0,
    ],
    [
      "missing currency names count as ARS; a missing method is digital",
      shift({
        balances: [balance(null, 100)],
        movements: [movement("PAY_IN", 50, null)],
        payments: [payment("CASH", 20, null), payment(null, 40)],
      }),
      [counted("ARS", { opening: 100, expected: 170, payIn: 50, salesCash: 20 })],
      40,
    ],
    [
      "a closed shift keeps the backend's expected, counted and variance",
      shift({
        status: "CLOSED",
        balances: [
          balance("ARS", 1000, { expected_amount: 9999, counted_amount: 9000, variance: -999 }),
        ],
        payments: [payment("CASH", 5000)],
      }),
      [
        counted("ARS", {
          opening: 1000,
          expected: 9999,
          counted: 9000,
          variance: -999,
          salesCash: 5000,
        }),
      ],
      0,
    ],
  ];

  it.each(cases)("%s", (_, detail, currencies, salesVirtual) => {
    const count = countCash([detail]);
    expect(count.currencies).toEqual(currencies);
    expect(count.salesVirtual).toBe(salesVirtual);
  });

  it("names the staff once each: opener, closer, movers, order takers", () => {
    const carla = { id: 3, name: "Carla" };
    const detail = shift({
      closed_by_operator: luis,
      movements: [movement("PAY_IN", 1, "ARS", ana), movement("PAY_IN", 2, "ARS", carla)],
      orders: [{ operator: luis } as ShiftDetail["orders"][number], { operator: null } as never],
    });
    expect(involvedStaff(detail)).toEqual(["Ana", "Luis", "Carla"]);
  });
});

describe("the combined count", () => {
  const closedA = shift({
    id: 1,
    status: "CLOSED",
    balances: [
      balance("ARS", 1000, { expected_amount: 3000, counted_amount: 2900, variance: -100 }),
    ],
    movements: [movement("PAY_IN", 500)],
    payments: [payment("CASH", 1500), payment("MERCADO_PAGO", 800)],
    stockSummary: [
      { shift_id: 1, item_name: "Café", total_quantity_moved: 2 },
      { shift_id: 1, item_name: "Pan", total_quantity_moved: 1 },
    ],
  });
  const closedB = shift({
    id: 2,
    status: "CLOSED",
    balances: [
      balance("USD", 100, { expected_amount: 100, counted_amount: 120, variance: 20 }),
      balance("ARS", 2000, { expected_amount: 2000, counted_amount: 2000, variance: 0 }),
    ],
    stockSummary: [{ shift_id: 2, item_name: "Pan", total_quantity_moved: 4 }],
  });
  const openC = shift({
    id: 3,
    status: "OPEN",
    balances: [balance("ARS", 400, { expected_amount: 77777, counted_amount: 5, variance: 5 })],
    movements: [movement("PAY_OUT", 100, "USD")],
    payments: [payment("CASH", 600), payment("CARD", 200)],
  });

  const cases: [string, ShiftDetail[], CurrencyCount[], number, boolean][] = [
    [
      "two closed shifts add their stored figures",
      [closedA, closedB],
      [
        counted("ARS", {
          opening: 3000,
          expected: 5000,
          counted: 4900,
          variance: -100,
          payIn: 500,
          salesCash: 1500,
        }),
        counted("USD", { opening: 100, expected: 100, counted: 120, variance: 20 }),
      ],
      800,
      false,
    ],
    [
      "an open shift among them recomputes every expected amount",
      [closedA, openC, closedB],
      [
        counted("ARS", {
          opening: 3400,
          expected: 3400 + 500 + 2100,
          counted: 4900,
          variance: -100,
          payIn: 500,
          salesCash: 2100,
        }),
        counted("USD", { opening: 100, expected: 0, counted: 120, variance: 20, payOut: 100 }),
      ],
      1000,
      true,
    ],
  ];

  it.each(cases)("%s", (_, details, currencies, salesVirtual, anyOpen) => {
    const count = countCash(details);
    expect(count.currencies).toEqual(currencies);
    expect(count.salesVirtual).toBe(salesVirtual);
    expect(count.anyOpen).toBe(anyOpen);
  });

  it("lists payments and movements in selection order and adds stock by item name", () => {
    const count = countCash([closedB, closedA, openC]);
    expect(count.payments.map((p) => p.amount)).toEqual([1500, 800, 600, 200]);
    expect(count.movements.map((m) => m.type)).toEqual(["PAY_IN", "PAY_OUT"]);
    expect(count.stockSummary).toEqual([
      { item_name: "Pan", total_quantity_moved: 5 },
      { item_name: "Café", total_quantity_moved: 2 },
    ]);
  });
});

describe("count texts", () => {
  it.each([
    [133000, "$1.330,00"],
    [-150, "$-1,50"],
    [5, "$0,05"],
  ])("formats %i cents as %s", (cents, text) => {
    expect(formatCashAmount(cents)).toBe(text);
  });

  it.each([
    [["2025-06-01T10:00:00"], "01 de junio, 2025"],
    [["2025-06-01T10:00:00", "2025-06-01T10:00:00"], "01 de junio, 2025"],
    [["2025-06-01T18:00:00", "2025-06-01T08:00:00"], "01/06/2025 → 01/06/2025"],
    [
      ["2025-06-03T08:00:00", "2025-05-30T08:00:00", "2025-06-01T08:00:00"],
      "30/05/2025 → 03/06/2025",
    ],
  ])("dates %j as %s", (openedAt, line) => {
    expect(combinedDateLine(openedAt)).toBe(line);
  });
});
