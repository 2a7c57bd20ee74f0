// The item editor's form: its values, schema and defaults, how an item fills it when the
// editor opens, and the payload a save sends. Prices, costs and combo quantities are kept as
// the operator typed them and read by the shared reading; every other amount is in cents.
import { z } from "zod/mini";
import type { BranchWithShops } from "@/data/branch/types";
import type {
  AdminItem,
  ComboComponentRow,
  ItemCategory,
  ItemKind,
  ItemPriceListInput,
  ItemSaveInput,
  ItemVariantGroupEntry,
} from "@/data/catalog/types";
import {
  BaseUnit,
  centsToMoneyInput,
  ItemKindName,
  parseMoneyInput,
  parseTypedNumber,
  quantityToInput,
  readTypedNumber,
  type SelectionType,
} from "@/data/domain";
import { variantOptionsSchema } from "../lists/variant-group-form";

export interface ExclusiveOptionValue {
  id?: number;
  name: string;
  // Cents; may be negative (a smaller size costs less).
  price_delta: number;
}

export interface ExclusiveGroupValue {
  id?: number;
  name: string;
  selection_type: SelectionType | string;
  min_selections: number;
  max_selections: number;
  is_required: boolean;
  affects_price: boolean;
  options: ExclusiveOptionValue[];
}

export type PriceListEntryValue = ItemPriceListInput;

// The item the editor opens on: a list row, or a new item prefilled from a scan. Rows carry
// their active state as `is_active`; a prefilled item says `enabled`. A global entry that
// suggests no price opens with none (null): the price is left empty, to be typed.
export type EditableItem = Pick<AdminItem, "name" | "kind_id"> &
  Partial<Omit<AdminItem, "name" | "price" | "kind_id" | "id">> & {
    price: number | null;
    id?: number | null;
    enabled?: boolean;
  };

const negativeReasons = {
  price: "El precio no puede ser negativo",
  cost_price: "El costo no puede ser negativo",
};
type MoneyField = keyof typeof negativeReasons;

// Why a price or cost as typed cannot be saved, or null when it can: pesos with their cents; a
// sign is refused by the reading, so a negative amount never gets through, and the field says
// which amount it refused.
export function itemMoneyError(field: MoneyField, text: string): string | null {
  const read = parseMoneyInput(text, { negativeReason: negativeReasons[field] });
  return read.ok ? null : read.error;
}

const moneyText = (field: MoneyField) =>
  z.string().check(
    z.superRefine((text, context) => {
      const error = itemMoneyError(field, text);
      if (error) context.addIssue({ code: "custom", message: error });
    }),
  );

// Why a combo quantity as typed cannot be saved, or null when it can: at least 1.
export function comboQuantityError(text: string): string | null {
  const read = readTypedNumber(text);
  if (!read.ok) return read.error;
  return read.value !== null && read.value >= 1 ? null : "La cantidad mínima es 1";
}

const comboQuantityText = z.string().check(
  z.superRefine((text, context) => {
    const error = comboQuantityError(text);
    if (error) context.addIssue({ code: "custom", message: error });
  }),
);

const exclusiveGroupSchema = z.object({
  id: z.optional(z.number()),
  name: z.string().check(z.minLength(1, "El nombre es requerido")),
  selection_type: z.string(),
  min_selections: z.number(),
  max_selections: z.number(),
  is_required: z.boolean(),
  affects_price: z.boolean(),
  options: variantOptionsSchema(z.number(), "Requerido", "Debe tener al menos una opción"),
});

export const itemFormSchema = z.object({
  name: z.string().check(z.minLength(1, "El nombre es requerido")),
  price: moneyText("price"),
  cost_price: moneyText("cost_price"),
  base_unit: z.nullable(z.enum(BaseUnit)),
  allow_open_price: z.boolean(),
  description: z.nullable(z.string()),
  categoryId: z.nullable(z.number()),
  kindId: z.number().check(z.gte(1, "El tipo es requerido")),
  enabled: z.boolean(),
  components: z.array(z.object({ itemId: z.number(), quantity: comboQuantityText })),
  shopIds: z.array(z.number()),
  modifierGroups: z.array(z.number()),
  image_aspect_ratio: z.number(),
  barcode: z.nullable(z.string()),
  global_item_id: z.nullable(z.number()),
  customModifiers: z.array(exclusiveGroupSchema),
  noneAtOpening: z.array(z.enum(["price", "cost_price"])),
  price_lists: z.array(
    z.union([
      z.object({
        price_list_id: z.number(),
        price_list_name: z.optional(z.null()),
        price_cents: z.number().check(z.gte(0)),
      }),
      z.object({
        price_list_id: z.optional(z.null()),
        price_list_name: z.string(),
        price_cents: z.number().check(z.gte(0)),
      }),
    ]),
  ),
});

export interface ItemFormValues {
  name: string;
  price: string;
  cost_price: string;
  base_unit: BaseUnit | null;
  allow_open_price: boolean;
  description: string | null;
  categoryId: number | null;
  kindId: number;
  enabled: boolean;
  components: { itemId: number; quantity: string }[];
  shopIds: number[];
  modifierGroups: number[];
  image_aspect_ratio: number;
  barcode: string | null;
  global_item_id: number | null;
  customModifiers: ExclusiveGroupValue[];
  // The money fields the item held none in when the editor opened, and so opened empty. Left
  // empty, they save none again: an empty box of an item that had an amount saves 0.
  noneAtOpening: MoneyField[];
  price_lists: PriceListEntryValue[];
}

export const itemFormDefaults: ItemFormValues = {
  name: "",
  price: "0",
  cost_price: "0",
  base_unit: "UNIT",
  allow_open_price: false,
  description: null,
  categoryId: null,
  kindId: 1,
  enabled: true,
  components: [],
  shopIds: [],
  modifierGroups: [],
  image_aspect_ratio: 1,
  barcode: null,
  global_item_id: null,
  customModifiers: [],
  noneAtOpening: [],
  price_lists: [],
};

export function kindIdNamed(kinds: readonly ItemKind[], name: string): number | undefined {
  return kinds.find((kind) => kind.name === name)?.id;
}

export function isComboKind(kinds: readonly ItemKind[], kindId: number): boolean {
  return kindIdNamed(kinds, ItemKindName.COMBO) === kindId;
}

export function everyShopId(branches: readonly BranchWithShops[]): number[] {
  return branches.flatMap((branch) => branch.shops.map((shop) => shop.id));
}

export interface OpeningState {
  values: ItemFormValues;
  preview: string | null;
  categoryCreation: boolean;
}

interface OpeningLists {
  kinds: readonly ItemKind[];
  categories: readonly ItemCategory[];
  branches: readonly BranchWithShops[];
}

// What the form holds when the editor opens: an item's own values, or a new item's defaults
// (the product kind, the first category, every shop). A business without categories opens
// a new item with category creation already on. A price or cost the item has none of opens
// empty, never as the 0 it would then be saved as.
export function openingState(item: EditableItem | null, lists: OpeningLists): OpeningState {
  if (!item) {
    const firstCategory = lists.categories.at(0)?.id ?? null;
    return {
      values: {
        ...itemFormDefaults,
        kindId:
          kindIdNamed(lists.kinds, ItemKindName.PRODUCT) ??
          lists.kinds.at(0)?.id ??
          itemFormDefaults.kindId,
        categoryId: firstCategory,
        shopIds: everyShopId(lists.branches),
      },
      preview: null,
      categoryCreation: firstCategory === null,
    };
  }
  const held = { price: item.price, cost_price: item.cost_price ?? null };
  const noneAtOpening = (["price", "cost_price"] as const).filter((field) => held[field] === null);
  const typed = (field: MoneyField) => {
    const cents = held[field];
    return cents === null ? "" : centsToMoneyInput(cents);
  };
  return {
    values: {
      ...itemFormDefaults,
      name: item.name,
      price: typed("price"),
      cost_price: typed("cost_price"),
      noneAtOpening,
      base_unit: item.base_unit ?? "UNIT",
      allow_open_price: item.allow_open_price ?? false,
      categoryId: item.category_id ?? null,
      kindId: item.kind_id,
      description: item.description ?? null,
      // An edited row keeps its own active state; saving must not switch a paused item on.
      enabled: item.enabled ?? item.is_active ?? true,
      barcode: item.barcode ?? null,
      global_item_id: item.global_item_id ?? null,
      price_lists: (item.item_price_list ?? []).map(({ price_list_id, price_cents }) => ({
        price_list_id,
        price_cents,
      })),
      shopIds: item.id
        ? (item.shop_items ?? []).map((link) => link.shop_id)
        : everyShopId(lists.branches),
      image_aspect_ratio: item.image_aspect_ratio ?? 1,
    },
    preview: item.image_url ?? null,
    categoryCreation: false,
  };
}

export function componentsFromRows(rows: readonly ComboComponentRow[]) {
  return rows.map((row) => ({
    itemId: row.component_item_id,
    quantity: quantityToInput(row.quantity),
  }));
}

// An edited item's groups split into the shared ones it links and its own exclusive ones.
export function groupsFromItem(groups: readonly ItemVariantGroupEntry[]) {
  return {
    modifierGroups: groups.filter((group) => group.custom_item_id === null).map((g) => g.id),
    customModifiers: groups
      .filter((group) => group.custom_item_id !== null)
      .map((group): ExclusiveGroupValue => ({
        id: group.id,
        name: group.name,
        selection_type: group.selection_type,
        min_selections: group.min_selections,
        max_selections: group.max_selections,
        is_required: group.is_required,
        affects_price: group.affects_price,
        options: group.options.map((option) => ({
          id: option.id,
          name: option.name,
          price_delta: option.price_delta,
        })),
      })),
  };
}

// Cents of a money text the schema already accepted; empty is 0.
export function typedCents(text: string): number {
  const read = parseMoneyInput(text);
  return read.ok ? (read.cents ?? 0) : 0;
}

// What a money field saves: the amount typed, or, left empty, none for an item that had none
// and 0 for one that had an amount.
function savedCents(values: ItemFormValues, field: MoneyField): number | null {
  const read = parseMoneyInput(values[field]);
  if (read.ok && read.cents !== null) return read.cents;
  return values.noneAtOpening.includes(field) ? null : 0;
}

export interface PayloadContext {
  businessId: number;
  categoryId: number | null;
  isCombo: boolean;
  storedImageUrl: string | null;
}

export function itemPayload(values: ItemFormValues, context: PayloadContext): ItemSaveInput {
  return {
    business_id: context.businessId,
    name: values.name,
    price: savedCents(values, "price"),
    cost_price: savedCents(values, "cost_price"),
    kind_id: values.kindId,
    description: values.description,
    is_active: values.enabled,
    image_url: context.storedImageUrl,
    image_aspect_ratio: values.image_aspect_ratio || 1,
    shopIds: values.shopIds,
    allow_open_price: values.allow_open_price,
    barcode: values.barcode || null,
    global_item_id: values.global_item_id,
    category_id: context.isCombo ? null : context.categoryId,
    base_unit: values.base_unit || "UNIT",
    price_lists: values.price_lists,
    components: context.isCombo
      ? values.components.map(({ itemId, quantity }) => ({
          itemId,
          quantity: parseTypedNumber(quantity) ?? 1,
        }))
      : undefined,
  };
}
