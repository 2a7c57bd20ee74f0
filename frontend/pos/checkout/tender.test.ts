import { describe, expect, it } from "vitest";
import type { CustomPayment } from "../cart/types";
import { currencyNameOf, receiptPayments } from "./completed-order";
import { readTendered, tenderSuggestions } from "./tender";

describe("cash tender", () => {
  it.each([
    [1_234_500, [1_234_500, 1_250_000, 1_300_000, 1_400_000, 1_500_000, 2_000_000]],
    [50_000, [50_000, 100_000, 200_000, 500_000, 1_000_000, 2_000_000]],
    [0, [0]],
    [29, [29, 50_000, 100_000, 200_000, 500_000, 1_000_000]],
    [2_000_000, [2_000_000]],
  ])("suggests for a total of %i cents %j", (total, expected) => {
    expect(tenderSuggestions(total)).toEqual(expected);
  });

  it.each([
    ["", 0],
    ["0,29", 29],
    ["1234,5", 123_450],
    ["1.500", 150_000],
    ["0.29", 29],
    ["1234.5", 123_450],
    ["12a", null],
    ["1.2.3", null],
  ])("reads %j as %j cents", (text, cents) => {
    expect(readTendered(text)).toBe(cents);
  });
});

describe("payments of a completed charge", () => {
  const backend = [
    { id: 1, name: "ARS" },
    { id: 2, name: "USD" },
    { id: 3, name: "CH" },
    { id: 7, name: "EUR" },
  ];
  const pay = (currency_id: number, amount: number, exchange_rate: number): CustomPayment => ({
    method: "CASH",
    currency_id,
    amount,
    exchange_rate,
  });

  it.each([
    [
      "cash with change",
      { method: "CASH", tendered: 5000 },
      3000,
      [["CASH", 5000, "ARS", 1]],
      3000,
    ],
    [
      "wallet",
      { method: "VIRTUAL_WALLET", tendered: 0 },
      3000,
      [["VIRTUAL_WALLET", 3000, "ARS", 1]],
      3000,
    ],
  ] as const)("%s", (_, tender, total, entries, paid) => {
    const { payments, paidAmount } = receiptPayments(
      { ...tender, customPayments: [] },
      total,
      backend,
    );
    expect(payments.map((p) => [p.method, p.amount, p.currency, p.exchange_rate])).toEqual(entries);
    expect(paidAmount).toBe(paid);
  });

  it("names each manual payment's currency as the backend does and may be partial", () => {
    const customPayments = [pay(1, 1000, 1), pay(2, 1, 1500), pay(7, 2, 1000)];
    const { payments, paidAmount } = receiptPayments(
      { method: "CUSTOM", customPayments, tendered: 0 },
      6000,
      backend,
    );
    expect(payments.map((p) => p.currency)).toEqual(["ARS", "USD", "EUR"]);
    expect(paidAmount).toBe(4500);
  });

  it("never names an unknown currency as pesos, even before the list arrives", () => {
    expect(currencyNameOf([], 2)).toBe("USD");
    expect(currencyNameOf([], 9)).toBe("#9");
    expect(currencyNameOf(backend, 7)).toBe("EUR");
  });
});
