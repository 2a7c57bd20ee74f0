import { describe, expect, it } from "vitest";
import { MoneyInputError } from "./money-input";
import { parseScaledQuantityInput, quantityToInput, readTypedNumber } from "./quantity-input";

describe("typed quantities", () => {
  // [typed text, whether the field takes a sign, the number or the refusal]
  it.each<[string, boolean, number | null | MoneyInputError]>([
    ["12,5", false, 12.5],
    ["12.5", false, 12.5],
    ["0.00", false, 0],
    ["1.500", false, 1500],
    ["1.500,25", false, 1500.25],
    [",5", false, 0.5],
    ["7,", false, 7],
    ["", false, null],
    ["-3", false, MoneyInputError.NEGATIVE_NOT_ALLOWED],
    ["-5", false, MoneyInputError.NEGATIVE_NOT_ALLOWED],
    ["+4", false, MoneyInputError.SIGN_NOT_ALLOWED],
    [" -3 ", true, -3],
    ["+4", true, 4],
    ["-0", true, 0],
    ["-", true, MoneyInputError.INVALID_CHARACTER],
    [",", false, MoneyInputError.INVALID_CHARACTER],
    ["0x10", false, MoneyInputError.INVALID_CHARACTER],
    ["1e1", false, MoneyInputError.INVALID_CHARACTER],
    ["2 kg", false, MoneyInputError.INVALID_CHARACTER],
    ["1,2,3", false, MoneyInputError.SECOND_DECIMAL_SEPARATOR],
    ["1.2.3", false, MoneyInputError.AMBIGUOUS_POINT],
  ])("reads %j (signed: %s) as %j", (text, takesSign, expected) => {
    expect(readTypedNumber(text, { signed: takesSign })).toEqual(
      typeof expected === "string" ? { ok: false, error: expected } : { ok: true, value: expected },
    );
  });

  it.each([
    ["1,5", 3, 1500],
    ["1.5", 3, 1500],
    ["1,0049", 3, 1005],
    ["1,0044", 3, 1004],
    ["1,005", 3, 1005],
    ["0,0005", 3, 1],
    ["0,0004", 3, 0],
    ["-1,5", 3, -1500],
    ["-0,0004", 3, 0],
    ["2", 3, 2000],
    ["1.234,5", 3, 1234500],
    ["1.2.3", 3, null],
  ])("parseScaledQuantityInput(%j, %s) is %s", (text, decimals, expected) => {
    expect(parseScaledQuantityInput(text, decimals, { signed: true })).toBe(expected);
  });

  it.each([
    [1.5, "1,5"],
    [1500, "1500"],
    [1.234, "1,234"],
    [-0.25, "-0,25"],
  ])("quantityToInput(%s) is %j and reads back", (value, text) => {
    expect(quantityToInput(value)).toBe(text);
    expect(readTypedNumber(text, { signed: true })).toEqual({ ok: true, value });
  });
});
