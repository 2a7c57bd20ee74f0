import { describe, expect, it } from "vitest";
import { MoneyInputError } from "@/data/domain";
import { readAdjustment } from "./adjustment";

describe("reading a discount or surcharge", () => {
  it.each([
    [
      "percentage",
      "10",
      { ok: true, adjustment: { type: "discount", method: "percentage", value: 10 } },
    ],
    [
      "percentage",
      "12,5",
      { ok: true, adjustment: { type: "discount", method: "percentage", value: 12.5 } },
    ],
    [
      "percentage",
      "100",
      { ok: true, adjustment: { type: "discount", method: "percentage", value: 100 } },
    ],
    [
      "percentage",
      "12.5",
      { ok: true, adjustment: { type: "discount", method: "percentage", value: 12.5 } },
    ],
    ["percentage", "100.5", { ok: false, error: "El porcentaje no puede ser mayor a 100." }],
    ["percentage", "0", { ok: false, error: "El valor debe ser mayor a cero." }],
    ["percentage", "abc", { ok: false, error: MoneyInputError.INVALID_CHARACTER }],
    ["percentage", "0x10", { ok: false, error: MoneyInputError.INVALID_CHARACTER }],
    ["percentage", "1e1", { ok: false, error: MoneyInputError.INVALID_CHARACTER }],
    ["percentage", "-5", { ok: false, error: MoneyInputError.NEGATIVE_NOT_ALLOWED }],
    ["percentage", "  ", { ok: false, error: "Por favor ingresa un valor." }],
    [
      "fixed",
      "1500,75",
      { ok: true, adjustment: { type: "discount", method: "fixed", value: 150_075 } },
    ],
    [
      "fixed",
      "1500.75",
      { ok: true, adjustment: { type: "discount", method: "fixed", value: 150_075 } },
    ],
    [
      "fixed",
      "1.500",
      { ok: true, adjustment: { type: "discount", method: "fixed", value: 150_000 } },
    ],
    ["fixed", "0", { ok: false, error: "El valor debe ser mayor a cero." }],
    ["fixed", "15,005", { ok: false, error: MoneyInputError.TOO_MANY_DECIMALS }],
  ] as const)("%s %j", (method, text, expected) => {
    expect(readAdjustment("discount", method, text)).toEqual(expected);
  });
});
