import { describe, expect, it } from "vitest";
import { centsToMoneyInput, MoneyInputError, parseMoneyInput } from "./money-input";

describe("parseMoneyInput", () => {
  it.each([
    ["", null],
    ["   ", null],
    ["0", 0],
    ["15", 1500],
    ["1500", 150000],
    ["1,5", 150],
    ["1,50", 150],
    ["1,05", 105],
    ["12,", 1200],
    [",5", 50],
    ["1.234", 123400],
    ["1.234.567", 123456700],
    ["1.234,56", 123456],
    ["$ 1.234,56", 123456],
    ["  007 ", 700],
    ["9999999999999,99", 999999999999999],
  ])("reads %j as %j cents", (text, cents) => {
    expect(parseMoneyInput(text)).toEqual({ ok: true, cents });
  });

  it.each([
    ["1,2,3", MoneyInputError.SECOND_DECIMAL_SEPARATOR],
    ["1,,5", MoneyInputError.SECOND_DECIMAL_SEPARATOR],
    ["12.5", MoneyInputError.AMBIGUOUS_POINT],
    ["1.23", MoneyInputError.AMBIGUOUS_POINT],
    ["1.2345", MoneyInputError.AMBIGUOUS_POINT],
    ["1234.567", MoneyInputError.AMBIGUOUS_POINT],
    ["1234.000", MoneyInputError.AMBIGUOUS_POINT],
    ["1..234", MoneyInputError.AMBIGUOUS_POINT],
    [".5", MoneyInputError.AMBIGUOUS_POINT],
    ["1,234.5", MoneyInputError.AMBIGUOUS_POINT],
    ["1,234", MoneyInputError.TOO_MANY_DECIMALS],
    ["12a", MoneyInputError.INVALID_CHARACTER],
    ["-5", MoneyInputError.INVALID_CHARACTER],
    ["1e3", MoneyInputError.INVALID_CHARACTER],
    ["1 000", MoneyInputError.INVALID_CHARACTER],
    [",", MoneyInputError.INVALID_CHARACTER],
    ["99999999999999", MoneyInputError.TOO_LARGE],
  ])("refuses %j", (text, error) => {
    expect(parseMoneyInput(text)).toEqual({ ok: false, error });
  });

  it("refuses decimals in a whole-peso field instead of rounding them away", () => {
    expect(parseMoneyInput("1.500", { wholePesos: true })).toEqual({ ok: true, cents: 150000 });
    expect(parseMoneyInput("1500,5", { wholePesos: true })).toEqual({
      ok: false,
      error: MoneyInputError.DECIMALS_NOT_ALLOWED,
    });
  });

  it.each([0, 5, 50, 105, 150, 123456, 150000])(
    "writes %j cents as text that reads back the same",
    (cents) => {
      expect(parseMoneyInput(centsToMoneyInput(cents))).toEqual({ ok: true, cents });
    },
  );
});
