import { describe, expect, it } from "vitest";
import type { ItemVariantGroupEntry } from "@/data/catalog/types";
import {
  buildModifiers,
  canConfirm,
  chooseSingle,
  type Choices,
  fillSlot,
  noChoices,
  previewAddition,
  toggleMulti,
} from "./configurator";
import { entryQuantity, keypadUnits, pressKey } from "./keypad";

const group = (
  id: number,
  selection_type: ItemVariantGroupEntry["selection_type"],
  extra: Partial<ItemVariantGroupEntry> = {},
): ItemVariantGroupEntry => ({
  id,
  name: `Grupo ${String(id)}`,
  selection_type,
  min_selections: 0,
  max_selections: 1,
  affects_price: true,
  is_required: false,
  custom_item_id: null,
  sort_order: id,
  options: [1, 2, 3, 4].map((n) => ({
    id: id * 10 + n,
    name: `Opción ${String(id * 10 + n)}`,
    price_delta: n * 100,
    sort_order: n,
  })),
  ...extra,
});

describe("configurator rules", () => {
  it("a required multi group of 2 to 3 waits for two options and refuses a fourth", () => {
    const extras = group(1, "multi", { is_required: true, min_selections: 2, max_selections: 3 });
    let choices = toggleMulti(noChoices, extras, 11);
    expect(canConfirm([extras], choices)).toBe(false);
    choices = toggleMulti(choices, extras, 12);
    expect(canConfirm([extras], choices)).toBe(true);
    choices = toggleMulti(toggleMulti(choices, extras, 13), extras, 14);
    expect(choices.options[1]).toEqual([11, 12, 13]);
    choices = toggleMulti(toggleMulti(choices, extras, 11), extras, 14);
    expect(choices.options[1]).toEqual([12, 13, 14]);
  });

  it.each<[string, ItemVariantGroupEntry, Choices, boolean]>([
    [
      "a group that is not required, even with a minimum",
      group(1, "multi", { min_selections: 1 }),
      noChoices,
      true,
    ],
    [
      "a required single group without a choice",
      group(1, "single", { is_required: true }),
      noChoices,
      false,
    ],
    [
      "a required single group with one",
      group(1, "single", { is_required: true }),
      chooseSingle(noChoices, 1, 12),
      true,
    ],
    [
      "required slots below the minimum",
      group(1, "multi_slot", { is_required: true, min_selections: 2, max_selections: 3 }),
      fillSlot(noChoices, 1, 1, 11),
      false,
    ],
    [
      "required slots at the minimum",
      group(1, "multi_slot", { is_required: true, min_selections: 2, max_selections: 3 }),
      fillSlot(fillSlot(noChoices, 1, 3, 11), 1, 1, 11),
      true,
    ],
  ])("%s", (_, entry, choices, allowed) => {
    expect(canConfirm([entry], choices)).toBe(allowed);
  });

  it("previews only the single and multi groups that affect the price", () => {
    const size = group(1, "single");
    const milk = group(2, "single", { affects_price: false });
    const flavours = group(3, "multi_slot", { max_selections: 2 });
    const extras = group(4, "multi", { max_selections: 2 });
    let choices = chooseSingle(noChoices, 1, 12);
    choices = chooseSingle(choices, 2, 23);
    choices = fillSlot(choices, 3, 1, 31);
    choices = toggleMulti(choices, extras, 41);
    expect(previewAddition([size, milk, flavours, extras], choices)).toBe(200 + 100);
  });

  it("builds the modifiers group by group, multi in the order switched on, slots in fill order", () => {
    const size = group(1, "single");
    const extras = group(2, "multi", { max_selections: 3 });
    const flavours = group(3, "multi_slot", { max_selections: 3 });
    let choices = fillSlot(noChoices, 3, 3, 32);
    choices = toggleMulti(toggleMulti(choices, extras, 23), extras, 21);
    choices = chooseSingle(chooseSingle(choices, 1, 11), 1, 12);
    choices = fillSlot(fillSlot(choices, 3, 1, 31), 3, 3, 34);
    const modifiers = buildModifiers({ variant_groups: [size, extras, flavours] }, choices);
    expect(modifiers.map((m) => [m.groupId, m.optionId, m.priceDelta, m.slotIndex])).toEqual([
      [1, 12, 200, null],
      [2, 23, 300, null],
      [2, 21, 100, null],
      [3, 34, 400, 3],
      [3, 31, 100, 1],
    ]);
    expect(modifiers[0]).toMatchObject({ groupName: "Grupo 1", optionName: "Opción 12" });
  });
});

describe("weight keypad", () => {
  it.each([
    ["0", "5", "5"],
    ["", "00", "0"],
    ["", "0", "0"],
    ["0", "0", "00"],
    ["12345", "00", "1234500"],
    ["123456", "7", "123456"],
    ["25", "0", "250"],
  ])("entry %j and key %j give %j", (entry, key, result) => {
    expect(pressKey(entry, key)).toBe(result);
  });

  it.each([
    ["", 0],
    ["00", 0],
    ["1234500", 1234500],
  ])("entry %j is the quantity %j", (entry, quantity) => {
    expect(entryQuantity(entry)).toBe(quantity);
  });

  it.each([
    ["GRAM", "g", "kg", ["1/4", "1/2", "3/4", "1 kg"], [250, 500, 750, 1000]],
    ["LITER", "ml", "L", ["1/4", "1/2", "3/4", "1 L"], [250, 500, 750, 1000]],
    ["METER", "m", "m", ["1 m", "2 m", "5 m", "10 m"], [1, 2, 5, 10]],
  ] as const)(
    "%s items are entered in %s and priced per %s",
    (unit, small, large, labels, quantities) => {
      const units = keypadUnits(unit);
      expect([units.small, units.large]).toEqual([small, large]);
      expect(units.presets.map((preset) => preset.label)).toEqual(labels);
      expect(units.presets.map((preset) => preset.quantity)).toEqual(quantities);
    },
  );
});
