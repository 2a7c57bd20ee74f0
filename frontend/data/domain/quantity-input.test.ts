import { describe, expect, it } from "vitest";
import { MoneyInputError } from "./money-input";
import {
  parseTypedNumber,
  parseScaledQuantityInput,
  quantityInputError,
  quantityToInput,
} from "./quantity-input";

describe("typed quantities", () => {
  it.each([
    ["12,5", 12.5],
    [" -3 ", -3],
    ["+4", 4],
    [",5", 0.5],
    ["7,", 7],
    ["-0", 0],
    ["1.500", 1500],
    ["1.500,25", 1500.25],
    ["", null],
    ["-", null],
    [",", null],
    ["12.5", null],
    ["1,2,3", null],
    ["1e3", null],
    ["12abc", null],
  ])("parseTypedNumber(%j) is %s", (text, expected) => {
    expect(parseTypedNumber(text)).toBe(expected);
  });

  it.each([
    ["1,5", 3, 1500],
    ["1,0049", 3, 1005],
    ["1,0044", 3, 1004],
    ["1,005", 3, 1005],
    ["0,0005", 3, 1],
    ["0,0004", 3, 0],
    ["-1,5", 3, -1500],
    ["-0,0004", 3, 0],
    ["2", 3, 2000],
    ["1.234,5", 3, 1234500],
    ["1.5", 3, null],
  ])("parseScaledQuantityInput(%j, %s) is %s", (text, decimals, expected) => {
    expect(parseScaledQuantityInput(text, decimals)).toBe(expected);
  });

  it.each([
    [1.5, "1,5"],
    [1500, "1500"],
    [-0.25, "-0,25"],
  ])("quantityToInput(%s) is %j and reads back", (value, text) => {
    expect(quantityToInput(value)).toBe(text);
    expect(parseTypedNumber(text)).toBe(value);
  });

  it.each([
    ["", null],
    ["-2,5", null],
    ["12.5", MoneyInputError.AMBIGUOUS_POINT],
    ["2 kg", MoneyInputError.INVALID_CHARACTER],
  ])("quantityInputError(%j) is %j", (text, expected) => {
    expect(quantityInputError(text)).toBe(expected);
  });
});
