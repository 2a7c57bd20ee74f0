import { describe, expect, it } from "vitest";
import { exclusiveGroupProblem } from "../item-editor/exclusive-variant-editor";
import { calculateMarginPercent, marginText } from "../item-editor/margin";
import { optionDeltaText } from "../item-editor/item-variants-tab";
import { MoneyInputError } from "@/data/domain";
import { selectionCountError, variantGroupInput, variantGroupValues } from "./variant-group-form";
import { selectionTypeLabel } from "./variant-groups-tab";

describe("variant group rules", () => {
  it("round-trips a stored group through the form, deltas as pesos text then cents", () => {
    const stored = {
      id: 4,
      business_id: 1,
      custom_item_id: null,
      name: "Extras",
      selection_type: "multi_slot" as const,
      min_selections: 2,
      max_selections: 1,
      is_required: false,
      affects_price: false,
      options: [
        { id: 5, group_id: 4, name: "Queso", price_delta: 250, sort_order: 0, is_active: true },
      ],
    };
    const values = variantGroupValues(stored);
    expect(values.options).toEqual([{ id: 5, name: "Queso", price_delta: "2,50" }]);
    // A stored "multi_slot" and a minimum above the maximum are saved as they are.
    expect(variantGroupInput(values, 1)).toEqual({
      name: "Extras",
      selection_type: "multi_slot",
      min_selections: 2,
      max_selections: 1,
      is_required: false,
      affects_price: false,
      business_id: 1,
      options: [{ id: 5, name: "Queso", price_delta: 250 }],
    });
  });

  it("opens a group without options with one empty option", () => {
    expect(variantGroupValues(null).options).toEqual([{ name: "", price_delta: "0" }]);
  });

  it.each([
    ["single", "Única"],
    ["multi", "Múltiple"],
    ["multi_slot", "Multi-Slot"],
  ])("labels %s as %s", (type, label) => {
    expect(selectionTypeLabel(type)).toBe(label);
  });

  it.each([
    ["", 0, null],
    ["2", 0, null],
    ["2.7", 0, "Debe ser un número entero desde 0"],
    ["0", 1, "Debe ser un número entero desde 1"],
    ["-1", 0, MoneyInputError.NEGATIVE_NOT_ALLOWED],
  ])("checks a typed count %j (floor %j): %j", (typed, floor, problem) => {
    expect(selectionCountError(typed, floor)).toBe(problem);
  });

  it("saves an emptied count as its floor", () => {
    const values = { ...variantGroupValues(null), min_selections: "", max_selections: " " };
    expect(variantGroupInput(values, 1)).toMatchObject({ min_selections: 0, max_selections: 1 });
  });
});

describe("exclusive groups", () => {
  const option = (name: string, price_delta: number) => ({ name, price_delta });
  it.each([
    [" ", [option("A", 1)], "El nombre de la variante es requerida."],
    ["Tamaño", [option("A", 1), option(" ", 0)], "Todas las opciones deben tener un nombre."],
    [
      "Tamaño",
      [option("A", 0)],
      "Si el grupo tiene una sola opción, debe tener un precio extra asignado. De lo contrario, añade más opciones.",
    ],
    ["Tamaño", [option("A", 0), option("B", 0)], null],
    ["Tamaño", [option("Chica", -500)], null],
  ])("checks %j %j", (name, options, problem) => {
    expect(exclusiveGroupProblem(name, options)).toBe(problem);
  });

  it.each([
    [500, "(+$5)"],
    [900_050, "(+$9.000,50)"],
    [-250, "(-$2,50)"],
    [0, "($0)"],
  ])("shows a delta of %j as %s", (delta, text) => {
    expect(optionDeltaText(delta)).toBe(text);
  });
});

describe("calculateMarginPercent", () => {
  it.each([
    [120000, 100000, 20, "+20,0% margen"],
    [80000, 100000, -20, "-20,0% margen"],
    [120000, 90000, 33.333333, "+33,3% margen"],
    [120000, 0, null, null],
    [0, 100000, null, null],
  ])("of %j over %j is %j, shown as %j", (price, cost, margin, text) => {
    const result = calculateMarginPercent(price, cost);
    expect(result === null ? null : Number(result.toFixed(6))).toBe(margin);
    expect(result === null ? null : marginText(result)).toBe(text);
  });
});
