import { describe, expect, it } from "vitest";
import {
  centsToMoneyInput,
  MoneyInputError,
  type MoneyInputOptions,
  parseMoneyInput,
} from "./money-input";

const {
  AMBIGUOUS_POINT,
  DECIMALS_NOT_ALLOWED,
  INVALID_CHARACTER,
  NEGATIVE_NOT_ALLOWED,
  SECOND_DECIMAL_SEPARATOR,
  SIGN_NOT_ALLOWED,
  TOO_LARGE,
  TOO_MANY_DECIMALS,
} = MoneyInputError;

const rounding: MoneyInputOptions = { roundsToCents: true };
const signed: MoneyInputOptions = { signed: true };
const wholePesos: MoneyInputOptions = { wholePesos: true };

describe("parseMoneyInput", () => {
  // [typed text, field options, cents or the refusal]
  it.each<[string, MoneyInputOptions<string>, number | null | string]>([
    ["", {}, null],
    ["   ", {}, null],
    ["0", {}, 0],
    ["1500", {}, 150000],
    ["  007 ", {}, 700],
    ["$ 1.234,56", {}, 123456],
    // "," is always the decimal mark.
    ["1,5", {}, 150],
    ["1,05", {}, 105],
    ["12,", {}, 1200],
    [",5", {}, 50],
    ["1,234", {}, TOO_MANY_DECIMALS],
    ["1,2,3", {}, SECOND_DECIMAL_SEPARATOR],
    // "." groups thousands only in an es-AR grouping.
    ["1.500", {}, 150000],
    ["12.345.678", {}, 1234567800],
    ["1.234,56", {}, 123456],
    // Any other single "." is a decimal point.
    ["0.00", {}, 0],
    ["12.5", {}, 1250],
    ["2.5", {}, 250],
    ["2.50", {}, 250],
    ["19.99", {}, 1999],
    ["100.50", {}, 10050],
    ["1234.5", {}, 123450],
    ["1500.75", {}, 150075],
    ["0.29", {}, 29],
    ["0.500", {}, 50],
    [".5", {}, 50],
    // More decimals than cents: rounded half up where the field rounds, else refused.
    ["1234.567", rounding, 123457],
    ["0,005", rounding, 1],
    ["0,0049", rounding, 0],
    ["1234.567", {}, TOO_MANY_DECIMALS],
    ["1234.000", {}, 123400],
    ["1500,5", wholePesos, DECIMALS_NOT_ALLOWED],
    ["1.500", wholePesos, 150000],
    ["1500,00", wholePesos, 150000],
    // Text that reads more than one way, or as no number at all.
    ["1.23.4", {}, AMBIGUOUS_POINT],
    ["1..234", {}, AMBIGUOUS_POINT],
    ["1,234.5", {}, AMBIGUOUS_POINT],
    ["1.23,4", {}, AMBIGUOUS_POINT],
    ["0x10", {}, INVALID_CHARACTER],
    ["1e1", {}, INVALID_CHARACTER],
    ["12a", {}, INVALID_CHARACTER],
    ["1 000", {}, INVALID_CHARACTER],
    [",", {}, INVALID_CHARACTER],
    [".", {}, INVALID_CHARACTER],
    ["99999999999999", {}, TOO_LARGE],
    // Signs only where the field takes one.
    ["-5", {}, NEGATIVE_NOT_ALLOWED],
    ["-5", { negativeReason: "El costo no puede ser negativo" }, "El costo no puede ser negativo"],
    ["+5", {}, SIGN_NOT_ALLOWED],
    ["-2.5", signed, -250],
    ["+2,5", signed, 250],
    ["-0", signed, 0],
  ])("reads %j (%j) as %j", (text, options, expected) => {
    expect(parseMoneyInput(text, options)).toEqual(
      typeof expected === "string" ? { ok: false, error: expected } : { ok: true, cents: expected },
    );
  });

  it.each([
    [0, "0"],
    [5, "0,05"],
    [50, "0,50"],
    [105, "1,05"],
    [150, "1,50"],
    [123456, "1234,56"],
    [150000, "1500"],
    [-250, "-2,50"],
  ])("writes %j cents as %j, which reads back the same", (cents, text) => {
    expect(centsToMoneyInput(cents)).toBe(text);
    expect(parseMoneyInput(text, signed)).toEqual({ ok: true, cents });
  });
});
