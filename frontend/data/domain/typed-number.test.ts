import { describe, expect, it } from "vitest";
import { formatTypedNumber, parseTypedNumber, parseTypedScaled } from "./typed-number";

describe("typed numbers", () => {
  it.each([
    ["12,5", 12.5],
    ["12.5", 12.5],
    [" -3 ", -3],
    ["+4", 4],
    [",5", 0.5],
    ["7,", 7],
    ["-0", 0],
    ["", null],
    [" ", null],
    ["-", null],
    [",", null],
    ["1,2,3", null],
    ["1e3", null],
    ["0x10", null],
    ["Infinity", null],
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
    ["1,005", 2, 101],
    ["1,15", 2, 115],
    ["4,35", 2, 435],
    ["1.2345", 2, 123],
    ["abc", 3, null],
  ])("parseTypedScaled(%j, %s) is %s", (text, decimals, expected) => {
    expect(parseTypedScaled(text, decimals)).toBe(expected);
  });

  it.each([
    [1.5, "1,5"],
    [1500, "1500"],
    [-0.25, "-0,25"],
  ])("formatTypedNumber(%s) is %j", (value, expected) => {
    expect(formatTypedNumber(value)).toBe(expected);
  });
});
