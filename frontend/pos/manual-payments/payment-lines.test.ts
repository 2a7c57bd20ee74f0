import { describe, expect, it } from "vitest";
import { formatCurrency } from "@/data/domain";
import { enteredCents, type ManualPaymentLine, newLine, readPayments } from "./payment-lines";

const usd = (rawAmount: string, rawRate: string): ManualPaymentLine => ({
  ...newLine(rawAmount),
  currency_id: 2,
  rawRate,
});

describe("manual payment lines", () => {
  it("takes one dollar at 1500 as exactly 1.500 pesos", () => {
    const lines = [usd("1", "1500")];
    expect(enteredCents(lines)).toBe(150_000);
    expect(readPayments(lines, 150_000, false)).toEqual({
      ok: true,
      payments: [{ method: "CASH", currency_id: 2, amount: 100, exchange_rate: 1500 }],
      paid: 150_000,
    });
  });

  it.each([
    ["a pesos amount with a decimal point", [newLine("100.5")], 10_050],
    ["a rate grouped in thousands", [usd("1", "1.500")], 150_000],
    ["a rate with a decimal comma", [usd("2", "1450,5")], 290_100],
  ])("reads %s by the shared reading", (_, lines, cents) => {
    expect(enteredCents(lines)).toBe(cents);
    expect(readPayments(lines, cents, false).ok).toBe(true);
  });

  it.each([
    ["an empty rate", [usd("10", "")]],
    ["a zero rate", [usd("10", "0")]],
    ["a negative rate", [usd("10", "-5")]],
  ])("refuses a foreign line with %s", (_, lines) => {
    expect(readPayments(lines, 1_000_000, true)).toEqual({
      ok: false,
      error: "La cotización de cada moneda extranjera debe ser mayor a cero.",
    });
  });

  it.each([
    ["partial accepted", [newLine("10"), usd("0,01", "1500")], 3000, true, true],
    ["over the total refused", [newLine("30,01")], 3000, true, false],
    ["inexact refused without partial", [newLine("20")], 3000, false, false],
    ["unreadable amount refused", [newLine("")], 3000, true, false],
  ])("%s", (_, lines, total, partial, accepted) => {
    expect(readPayments(lines, total, partial).ok).toBe(accepted);
  });

  it("names the excess in the refusal", () => {
    expect(readPayments([newLine("30,01")], 3000, true)).toEqual({
      ok: false,
      error: `La suma de los pagos no puede superar el monto total. Sobran: ${formatCurrency(1)}`,
    });
  });
});
