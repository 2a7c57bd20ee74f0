// Catalog rows as the services read and write them. Money is in cents throughout.
import { z } from "zod/mini";
import { BaseUnit, SelectionType } from "@/data/domain";
import { embedded, embeddedRecord, listIn, orElse } from "@/data/rows";

const baseUnitSchema = z.enum(BaseUnit);
const selectionTypeSchema = z.enum(SelectionType);

export const itemRowSchema = z.object({
  id: z.number(),
  business_id: z.number(),
  category_id: orElse(z.number(), null),
  kind_id: z.number(),
  name: z.string(),
  description: orElse(z.string(), null),
  // None while the item has no price of its own; how that reads is the shape's below.
  price: orElse(z.number(), null),
  cost_price: orElse(z.number(), null),
  base_unit: orElse(baseUnitSchema, null),
  allow_open_price: orElse(z.boolean(), false),
  // An item is saved active unless it says otherwise.
  is_active: orElse(z.boolean(), true),
  image_url: orElse(z.string(), null),
  image_aspect_ratio: orElse(z.number(), null),
  barcode: orElse(z.string(), null),
  global_item_id: orElse(z.number(), null),
  created_at: orElse(z.string(), null),
});
export type ItemRow = z.output<typeof itemRowSchema>;

export const namedRefSchema = z.object({ id: z.number(), name: z.string() });
export type NamedRef = z.infer<typeof namedRefSchema>;

export const itemKindSchema = namedRefSchema;
export type ItemKind = NamedRef;

export const itemCategorySchema = z.object({
  id: z.number(),
  business_id: z.number(),
  name: z.string(),
  // A category is deleted only when it says so.
  is_active: orElse(z.boolean(), true),
});
export type ItemCategory = z.output<typeof itemCategorySchema>;

export const priceListSchema = z.object({
  id: z.number(),
  name: z.string(),
  is_default: orElse(z.boolean(), false),
});
export type PriceList = z.output<typeof priceListSchema>;

const itemPriceListEntrySchema = z.object({ price_list_id: z.number(), price_cents: z.number() });
export type ItemPriceListEntry = z.infer<typeof itemPriceListEntrySchema>;

const bySortOrder = (a: { sort_order: number }, b: { sort_order: number }) =>
  a.sort_order - b.sort_order;

const variantOptionRefSchema = z.object({
  id: z.number(),
  name: z.string(),
  price_delta: z.number(),
  sort_order: z.number(),
});
export type VariantOptionRef = z.infer<typeof variantOptionRefSchema>;

// A variant group as an item carries it: the group's fields with its options.
const linkedGroupSchema = z.object({
  id: z.number(),
  name: z.string(),
  selection_type: selectionTypeSchema,
  min_selections: z.number(),
  max_selections: z.number(),
  affects_price: z.boolean(),
  is_required: z.boolean(),
  custom_item_id: z.nullable(z.number()),
  options: listIn(variantOptionRefSchema),
});

// An item's link to a variant group, as embedded through `ItemVariantGroup`. The group is part
// of the item: a link without a group that can be read leaves the item unreadable, so it is
// never sold without a choice it requires.
const variantLinkSchema = z.object({
  sort_order: z.number(),
  group: embeddedRecord(linkedGroupSchema),
});

// The item's groups in their order on the item, each with its options in their order.
function groupsInOrder(links: z.output<typeof variantLinkSchema>[]) {
  return links
    .map(({ sort_order, group }) => ({
      ...group,
      sort_order,
      options: [...group.options].sort(bySortOrder),
    }))
    .sort(bySortOrder);
}

// The item's links read on their own: the backend always answers a list, so none is a failure.
export const itemVariantGroupsSchema = z.pipe(
  z.array(variantLinkSchema),
  z.transform(groupsInOrder),
);
export type ItemVariantGroupEntry = z.output<typeof itemVariantGroupsSchema>[number];

// The same links embedded in a product, which may leave them out.
const embeddedVariantGroupsSchema = z.pipe(listIn(variantLinkSchema), z.transform(groupsInOrder));

// The back office lists and edits an item without a price as it is: a 0 shown for it would be
// written back by the editor, and the item sold from then on for nothing, without asking.
export const adminItemSchema = z.extend(itemRowSchema, {
  category: embedded(namedRefSchema),
  kind: embedded(namedRefSchema),
  shop_items: listIn(z.object({ shop_id: z.number() })),
  item_price_list: listIn(itemPriceListEntrySchema),
});

export type AdminItem = z.output<typeof adminItemSchema>;

// At the till an item without a price is sold like an open-price item: the cashier types its
// price, rather than the item selling for nothing or missing from the grid.
function sellable<T extends { price: number | null; allow_open_price: boolean }>(item: T) {
  return {
    ...item,
    price: item.price ?? 0,
    allow_open_price: item.allow_open_price || item.price === null,
  };
}

export const shopProductSchema = z.pipe(
  z.extend(adminItemSchema, {
    variant_groups: embeddedVariantGroupsSchema,
    components: listIn(
      z.object({ quantity: z.number(), component: embeddedRecord(z.object({ name: z.string() })) }),
    ),
    global_item: embedded(z.object({ barcode: orElse(z.string(), null) })),
  }),
  z.transform(({ components, ...product }) => ({
    ...sellable(product),
    combo_components: components.map((line) => ({
      quantity: line.quantity,
      name: line.component.name,
    })),
  })),
);
export type ShopProduct = z.output<typeof shopProductSchema>;

// The point of sale's category filter: a category id, or the two pseudo-categories.
export type ShopCategoryFilter = number | "ALL" | "COMBOS" | null | undefined;

export interface ShopProductsPageParams {
  shopId: number;
  page: number;
  pageSize: number;
  search?: string | null;
  categoryId?: ShopCategoryFilter;
}

export interface ShopProductSearchParams {
  shopId: number;
  searchQuery: string;
  limit?: number;
}

export type SortDirection = "asc" | "desc";

export interface BusinessItemsPageParams {
  businessId: number;
  page: number;
  pageSize: number;
  search?: string | null;
  // The search looks at names only, digits included, never at barcodes (a picker filtering by
  // name).
  searchNameOnly?: boolean;
  categoryId?: number | null;
  kindId?: number | null;
  sortBy?: string | null;
  sortDirection?: SortDirection | null;
}

export type ItemPriceListInput =
  | { price_list_id: number; price_list_name?: null; price_cents: number }
  | { price_list_id?: null; price_list_name: string; price_cents: number };

export interface ComboComponentInput {
  itemId: number;
  quantity: number;
}

export interface ItemSaveInput {
  id?: number | null;
  business_id: number;
  category_id?: number | null;
  kind_id: number;
  name: string;
  description?: string | null;
  price?: number | null;
  cost_price?: number | null;
  base_unit?: BaseUnit | null;
  allow_open_price?: boolean | null;
  is_active?: boolean | null;
  image_url?: string | null;
  image_aspect_ratio?: number | null;
  barcode?: string | null;
  global_item_id?: number | null;
  shopIds?: number[] | null;
  modifierGroups?: number[] | null;
  price_lists?: ItemPriceListInput[] | null;
  components?: ComboComponentInput[] | null;
}

// An item as the look-up for a lost create compares it with what that create sent: every field
// with every part the create writes, read whole.
export const createdItemCandidateSchema = z.extend(itemRowSchema, {
  shop_items: z.array(z.object({ shop_id: z.number() })),
  item_price_list: z.array(
    z.extend(itemPriceListEntrySchema, {
      price_list: embedded(z.object({ name: z.string() })),
    }),
  ),
  variant_groups: z.array(
    z.object({ sort_order: z.number(), group: embeddedRecord(z.object({ id: z.number() })) }),
  ),
  components: z.array(z.object({ component_item_id: z.number(), quantity: z.number() })),
});
export type CreatedItemCandidate = z.output<typeof createdItemCandidateSchema>;

export const comboComponentRowSchema = z.object({
  id: z.number(),
  quantity: z.number(),
  component_item_id: z.number(),
  component: embedded(
    z.object({
      id: z.number(),
      name: z.string(),
      // An item may have no price of its own; it never reads as 0.
      price: itemRowSchema.shape.price,
      image_url: orElse(z.string(), null),
    }),
  ),
});
export type ComboComponentRow = z.output<typeof comboComponentRowSchema>;

// The shop's own item (the whole sellable product: the scan sells it as it came) or a code
// of a global catalog the business does not hold yet; none when the code is unknown.
export const barcodeLookupResultSchema = z.nullable(
  z.discriminatedUnion("is_global", [
    z.pipe(
      z.looseObject({
        ...z.partial(itemRowSchema).shape,
        id: z.number(),
        price: itemRowSchema.shape.price,
        allow_open_price: itemRowSchema.shape.allow_open_price,
        // Its groups and combo lines, as the backend shapes them, are read whole: a scan never
        // sells the item without a part that can't be read.
        variant_groups: listIn(z.extend(linkedGroupSchema, { sort_order: z.number() })),
        combo_components: listIn(z.object({ quantity: z.number(), name: z.string() })),
        is_global: z.literal(false),
      }),
      z.transform(sellable),
    ),
    // A global entry may come without a suggested price: the quick add then asks for one.
    z.pipe(
      z.object({
        is_global: z.literal(true),
        id: z.number(),
        name: z.string(),
        price: orElse(z.number(), null),
        global_item_id: orElse(z.number(), null),
        base_unit: orElse(baseUnitSchema, null),
      }),
      z.transform((entry) => ({ ...entry, base_unit: entry.base_unit ?? BaseUnit.UNIT })),
    ),
  ]),
);
export type BarcodeLookupResult = z.output<typeof barcodeLookupResultSchema>;

export const globalItemSchema = z.object({
  id: z.number(),
  plugin_id: z.number(),
  barcode: orElse(z.string(), null),
  name: z.string(),
  is_active: orElse(z.boolean(), true),
  suggested_price: orElse(z.number(), null),
  default_pos_unit: orElse(baseUnitSchema, null),
});
export type GlobalItem = z.output<typeof globalItemSchema>;

export interface GlobalItemSearchParams {
  searchQuery: string;
  pluginId: number;
  limit?: number;
}

export interface BatchInsertItem {
  barcode: string | null;
  name: string;
  price: number;
  global_item_id: number | null;
  base_unit: BaseUnit;
}

export interface BatchInsertParams {
  businessId: number;
  shopIds: number[];
  categoryId: number | null;
  items: BatchInsertItem[];
}

export const batchInsertResultSchema = z.object({
  insertedCount: z.number(),
  skippedBarcodes: orElse(z.array(z.string()), []),
});
export type BatchInsertResult = z.output<typeof batchInsertResultSchema>;

export interface VariantGroupFields {
  business_id: number;
  custom_item_id?: number | null;
  name: string;
  selection_type: SelectionType;
  min_selections: number;
  max_selections: number;
  is_required: boolean;
  affects_price: boolean;
}

export interface VariantOptionInput {
  id?: number | null;
  name: string;
  price_delta: number;
}

export interface VariantGroupInput extends VariantGroupFields {
  options?: VariantOptionInput[];
}

export interface VariantGroupUpdateInput extends VariantGroupInput {
  id: number;
}

export const variantOptionRowSchema = z.object({
  id: z.number(),
  group_id: z.number(),
  name: z.string(),
  price_delta: z.number(),
  sort_order: z.number(),
  is_active: z.boolean(),
});
export type VariantOptionRow = z.infer<typeof variantOptionRowSchema>;

export const variantGroupRowSchema = z.object({
  id: z.number(),
  business_id: z.number(),
  custom_item_id: z.nullable(z.number()),
  name: z.string(),
  selection_type: selectionTypeSchema,
  min_selections: z.number(),
  max_selections: z.number(),
  is_required: z.boolean(),
  affects_price: z.boolean(),
});
export type VariantGroupRow = z.infer<typeof variantGroupRowSchema>;

export const variantGroupWithOptionsSchema = z.extend(variantGroupRowSchema, {
  options: listIn(variantOptionRowSchema),
});
export type VariantGroupWithOptions = z.output<typeof variantGroupWithOptionsSchema>;

// An item's code alone: what a lost batch insert's look-up reads of the items it must leave out.
export const itemCodeSchema = z.object({ id: z.number(), barcode: orElse(z.string(), null) });

// The batch insert's lookup: only whether the business already holds the code.
export const itemNameByBarcodeSchema = z.object({ id: z.number(), name: z.string() });
export type ItemNameByBarcode = z.infer<typeof itemNameByBarcodeSchema>;
