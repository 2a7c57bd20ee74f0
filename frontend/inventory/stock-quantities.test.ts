import { describe, expect, it } from "vitest";
import {
  batchAuditLines,
  batchMovements,
  canConfirmBatch,
  confirmCount,
  convertTypedWeight,
  signedQuantity,
  typedBaseQuantity,
  type AdjustmentLine,
} from "./stock-quantities";

describe("typed quantities in the base unit", () => {
  it.each([
    ["1,5", "GRAM", "kg", 1500],
    ["1.004", "GRAM", "kg", 1004000],
    ["1.5", "GRAM", "kg", 1500],
    ["1.2.5", "GRAM", "kg", null],
    ["1,0049", "GRAM", "kg", null],
    ["0,3", "GRAM", "kg", 300],
    ["-0,25", "GRAM", "kg", -250],
    ["250", "GRAM", "g", 250],
    ["2,5", "UNIT", "kg", null],
    ["250,5", "GRAM", "g", null],
    ["750", "LITER", "g", 750],
    ["1,5", "METER", "g", 1.5],
    ["", "GRAM", "kg", null],
    ["1,5kg", "GRAM", "kg", null],
  ] as const)("%j %s typed in %s is %s", (text, unit, weightUnit, expected) => {
    expect(typedBaseQuantity(text, unit, weightUnit)).toBe(expected);
  });

  it.each([
    ["1,5", "kg", "g", "1500"],
    ["1500", "g", "kg", "1,5"],
    ["1004", "g", "kg", "1,004"],
    ["1,0049", "kg", "g", "1,0049"],
    ["0", "g", "kg", "0"],
    ["", "kg", "g", ""],
    ["abc", "g", "kg", "abc"],
  ] as const)("switching %j from %s to %s shows %j", (text, from, to, expected) => {
    expect(convertTypedWeight(text, from, to)).toBe(expected);
  });

  it.each([
    ["WASTE", 3, -3],
    ["WASTE", -3, -3],
    ["INBOUND", 2, 2],
    ["INBOUND", -2, -2],
    ["ADJUSTMENT", 7, 7],
  ] as const)("%s of %s is sent as %s", (type, quantity, expected) => {
    expect(signedQuantity(type, quantity)).toBe(expected);
  });
});

const line = (overrides: Partial<AdjustmentLine>): AdjustmentLine => ({
  itemId: 1,
  name: "Coca-Cola",
  baseUnit: "UNIT",
  stock: 10,
  allowNegativeStock: false,
  text: "",
  unit: "g",
  ...overrides,
});

describe("a batch of adjustment lines", () => {
  const cheese = line({ itemId: 4, name: "Queso", baseUnit: "GRAM", stock: 5000, unit: "kg" });
  const emptyShelf = line({ itemId: 11, name: "Aceite", stock: 0, text: "2" });

  it("sends waste as subtractions, leaving out blocked and empty lines", () => {
    const lines = [
      line({ text: "3" }),
      { ...cheese, text: "0,25" },
      line({ itemId: 2, text: "" }),
      line({ itemId: 3, text: "0" }),
      emptyShelf,
    ];
    expect(confirmCount("WASTE", lines)).toBe(2);
    expect(canConfirmBatch("WASTE", lines)).toBe(true);
    expect(batchMovements("WASTE", lines, 7, "vencidos")).toEqual([
      { item_id: 1, branch_id: 7, type: "WASTE", quantity: -3, note: "vencidos" },
      { item_id: 4, branch_id: 7, type: "WASTE", quantity: -250, note: "vencidos" },
    ]);
  });

  it("sends nothing while a line holds a fraction of a piece", () => {
    const lines = [line({ text: "3" }), line({ itemId: 2, text: "1,5" })];
    expect(canConfirmBatch("WASTE", lines)).toBe(false);
    expect(canConfirmBatch("WASTE", [lines[0] as AdjustmentLine])).toBe(true);
  });

  it("does not send a line typed for an inbound that switching to waste blocked", () => {
    const lines = [emptyShelf];
    expect(batchMovements("INBOUND", lines, 7, "")).toHaveLength(1);
    expect(confirmCount("WASTE", lines)).toBe(0);
    expect(canConfirmBatch("WASTE", lines)).toBe(false);
    expect(batchMovements("WASTE", lines, 7, "")).toEqual([]);
    expect(batchMovements("WASTE", [{ ...emptyShelf, allowNegativeStock: true }], 7, "")).toEqual([
      { item_id: 11, branch_id: 7, type: "WASTE", quantity: -2, note: "" },
    ]);
  });

  it("needs a quantity on every inbound line and keeps typed signs", () => {
    expect(canConfirmBatch("INBOUND", [line({ text: "2" }), line({ text: "" })])).toBe(false);
    expect(canConfirmBatch("INBOUND", [line({ text: "2" }), line({ text: "0" })])).toBe(false);
    expect(canConfirmBatch("INBOUND", [])).toBe(false);
    const lines = [line({ text: "-2" }), { ...cheese, text: "1,5" }];
    expect(canConfirmBatch("INBOUND", lines)).toBe(true);
    expect(confirmCount("INBOUND", lines)).toBe(2);
    expect(batchMovements("INBOUND", lines, 7, "").map((movement) => movement.quantity)).toEqual([
      -2, 1500,
    ]);
  });

  it("sets absolute values only where one was typed; 0 is a value, an empty box is not", () => {
    const lines = [line({ text: "0" }), { ...cheese, text: "4,2" }, line({ itemId: 2, text: "" })];
    expect(canConfirmBatch("ADJUSTMENT", lines)).toBe(false);
    expect(canConfirmBatch("ADJUSTMENT", lines.slice(0, 2))).toBe(true);
    expect(confirmCount("ADJUSTMENT", lines)).toBe(3);
    expect(batchAuditLines(lines)).toEqual([
      { item_id: 1, current_qty: 10, new_qty: 0 },
      { item_id: 4, current_qty: 5000, new_qty: 4200 },
    ]);
  });
});
