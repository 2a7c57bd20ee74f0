import { describe, expect, it } from "vitest";
import type { BranchWithShops } from "@/data/branch/types";
import type { AdminItem, ItemVariantGroupEntry } from "@/data/catalog/types";
import { MoneyInputError } from "@/data/domain";
import { groupsFromItem, itemFormSchema, openingState, itemFormDefaults } from "./item-form";

const kinds = [
  { id: 1, name: "COMBO" },
  { id: 2, name: "PRODUCT" },
];
const categories = [{ id: 7, business_id: 1, name: "Bebidas", is_active: true }];
const branches = [
  { id: 1, shops: [{ id: 10 }, { id: 11 }] },
  { id: 2, shops: [{ id: 20 }] },
] as BranchWithShops[];

describe("openingState", () => {
  it("starts a new item as a product in the first category, sold in every shop", () => {
    const { values, categoryCreation, preview } = openingState(null, {
      kinds,
      categories,
      branches,
    });
    expect(values).toMatchObject({
      kindId: 2,
      categoryId: 7,
      shopIds: [10, 11, 20],
      enabled: true,
    });
    expect([categoryCreation, preview]).toEqual([false, null]);
  });

  it("turns category creation on for a business without categories", () => {
    const opened = openingState(null, { kinds, categories: [], branches });
    expect([opened.values.categoryId, opened.categoryCreation]).toEqual([null, true]);
  });

  it("fills an edited row: money as typed text (a cost it has none of, empty), its shops, prices and picture", () => {
    const row = {
      id: 9,
      name: "Vino",
      price: 150050,
      cost_price: null,
      kind_id: 2,
      category_id: 7,
      base_unit: null,
      is_active: false,
      image_url: "https://img.test/v.jpg",
      image_aspect_ratio: 0.75,
      shop_items: [{ shop_id: 11 }],
      item_price_list: [{ price_list_id: 1, price_cents: 120000 }],
    } as unknown as AdminItem;
    const { values, preview } = openingState(row, { kinds, categories, branches });
    expect(values).toMatchObject({
      price: "1500,50",
      cost_price: "",
      noneAtOpening: ["cost_price"],
      base_unit: "UNIT",
      enabled: false,
      shopIds: [11],
      price_lists: [{ price_list_id: 1, price_cents: 120000 }],
      image_aspect_ratio: 0.75,
    });
    expect(preview).toBe("https://img.test/v.jpg");
  });

  it.each<[string, number | null, string]>([
    ["with its suggested price", 300000, "3000"],
    ["with the price empty, to be typed, when none is suggested", null, ""],
  ])("gives a prefilled new item every shop, %s", (_, price, typed) => {
    const scanned = { id: null, name: "Yerba", price, kind_id: 1, barcode: "779" };
    expect(openingState(scanned, { kinds, categories, branches }).values).toMatchObject({
      name: "Yerba",
      price: typed,
      barcode: "779",
      shopIds: [10, 11, 20],
    });
  });
});

describe("groupsFromItem", () => {
  it("splits shared links from the item's own groups, deltas kept in cents", () => {
    const group = (id: number, custom: number | null): ItemVariantGroupEntry => ({
      id,
      name: `G${String(id)}`,
      selection_type: "single",
      min_selections: 1,
      max_selections: 1,
      affects_price: true,
      is_required: true,
      custom_item_id: custom,
      sort_order: 0,
      options: [{ id: 1, name: "A", price_delta: 250, sort_order: 0 }],
    });
    const { modifierGroups, customModifiers } = groupsFromItem([group(4, null), group(21, 9)]);
    expect(modifierGroups).toEqual([4]);
    expect(customModifiers).toMatchObject([{ id: 21, options: [{ id: 1, price_delta: 250 }] }]);
  });
});

describe("itemFormSchema", () => {
  const valid = { ...itemFormDefaults, name: "Pan", price: "1500" };
  it.each([
    [{ name: "" }, "El nombre es requerido"],
    [{ price: "15,505" }, MoneyInputError.TOO_MANY_DECIMALS],
    [{ price: "-5" }, "El precio no puede ser negativo"],
    [{ cost_price: "-800" }, "El costo no puede ser negativo"],
    [{ cost_price: "1.2.3" }, MoneyInputError.AMBIGUOUS_POINT],
    [{ components: [{ itemId: 1, quantity: "0" }] }, "La cantidad mínima es 1"],
    [{ components: [{ itemId: 1, quantity: "abc" }] }, MoneyInputError.INVALID_CHARACTER],
    [{ kindId: 0 }, "El tipo es requerido"],
  ])("refuses %j", (patch, message) => {
    const result = itemFormSchema.safeParse({ ...valid, ...patch });
    expect(result.error?.issues.map((issue) => issue.message)).toContain(message);
  });

  it.each(["1.500", "15,50", "19.99", "0.00"])("accepts a price of %j", (price) => {
    expect(itemFormSchema.safeParse({ ...valid, price }).success).toBe(true);
  });
});
