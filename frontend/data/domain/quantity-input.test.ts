import { describe, expect, it } from "vitest";
import { MoneyInputError } from "./money-input";
import {
  ItemQuantityError,
  quantityToInput,
  readItemQuantity,
  readTypedNumber,
  TypedNumberError,
} from "./quantity-input";

describe("typed quantities", () => {
  // [typed text, whether the field takes a sign, the number or the refusal]
  it.each<[string, boolean, number | null | MoneyInputError | TypedNumberError]>([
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
    ["999999999999999", false, 999999999999999],
    ["-0,00000000000000012345", true, -1.2345e-16],
    ["99999999999999999", false, TypedNumberError.TOO_LONG],
    ["1234567890,1234567", false, TypedNumberError.TOO_LONG],
  ])("reads %j (signed: %s) as %j", (text, takesSign, expected) => {
    expect(readTypedNumber(text, { signed: takesSign })).toEqual(
      typeof expected === "string" ? { ok: false, error: expected } : { ok: true, value: expected },
    );
  });

  // [typed text, the item's base unit, typed in kilograms or litres, the quantity or the refusal]
  it.each<[string, string | null, boolean, number | null | string]>([
    ["1,5", "GRAM", true, 1500],
    ["1.5", "GRAM", true, 1500],
    ["1,005", "GRAM", true, 1005],
    ["1,0050", "GRAM", true, 1005],
    ["-1,5", "GRAM", true, -1500],
    ["-0,000", "GRAM", true, 0],
    ["2", "GRAM", true, 2000],
    ["1.234,5", "GRAM", true, 1234500],
    ["1,0049", "GRAM", true, ItemQuantityError.THOUSANDTHS],
    ["0,0005", "GRAM", true, ItemQuantityError.THOUSANDTHS],
    ["1.2.3", "GRAM", true, MoneyInputError.AMBIGUOUS_POINT],
    ["250", "GRAM", false, 250],
    ["250,0", "GRAM", false, 250],
    ["250,5", "GRAM", false, ItemQuantityError.WHOLE_GRAMS],
    ["750,5", "LITER", false, ItemQuantityError.WHOLE_MILLILITRES],
    ["-3", "UNIT", false, -3],
    ["1.500", "UNIT", false, 1500],
    ["1,5", "UNIT", false, ItemQuantityError.WHOLE_UNITS],
    ["1.5", null, false, ItemQuantityError.WHOLE_UNITS],
    ["1,5", "METER", false, 1.5],
    ["", "UNIT", false, null],
    ["999999999999", "GRAM", true, 999999999999000],
    ["9999999999999", "GRAM", true, TypedNumberError.TOO_LONG],
    ["99999999999999999", "GRAM", true, TypedNumberError.TOO_LONG],
    ["99999999999999999", "UNIT", false, TypedNumberError.TOO_LONG],
    ["1,23456789012345678", "METER", false, TypedNumberError.TOO_LONG],
  ])("reads %j of a %s item (in thousands: %s) as %j", (text, unit, inThousands, expected) => {
    expect(readItemQuantity(text, unit, { signed: true, inThousands })).toEqual(
      typeof expected === "string" ? { ok: false, error: expected } : { ok: true, value: expected },
    );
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
