// Catalog rows as the services read and write them. Money is in cents throughout.
import type { BaseUnit, SelectionType } from "@/data/domain";

export interface ItemRow {
  id: number;
  business_id: number;
  category_id: number | null;
  kind_id: number;
  name: string;
  description: string | null;
  price: number;
  cost_price: number | null;
  base_unit: BaseUnit | null;
  allow_open_price: boolean | null;
  is_active: boolean;
  image_url: string | null;
  image_aspect_ratio: number | null;
  barcode: string | null;
  global_item_id: number | null;
  created_at: string;
}

export interface NamedRef {
  id: number;
  name: string;
}

export interface ItemKind {
  id: number;
  name: string;
}

export interface ItemCategory {
  id: number;
  business_id: number;
  name: string;
  is_active: boolean;
}

export interface PriceList {
  id: number;
  name: string;
  is_default: boolean;
}

export interface ItemPriceListEntry {
  price_list_id: number;
  price_cents: number;
}

export interface VariantOptionRef {
  id: number;
  name: string;
  price_delta: number;
  sort_order: number;
}

export interface ItemVariantGroupEntry {
  id: number;
  name: string;
  selection_type: SelectionType;
  min_selections: number;
  max_selections: number;
  affects_price: boolean;
  is_required: boolean;
  custom_item_id: number | null;
  sort_order: number;
  options: VariantOptionRef[];
}

export interface ShopProduct extends ItemRow {
  category: NamedRef | null;
  kind: NamedRef | null;
  shop_items: { shop_id: number }[];
  variant_groups: ItemVariantGroupEntry[];
  combo_components: { quantity: number; name: string }[];
  global_item: { barcode: string | null } | null;
  item_price_list: ItemPriceListEntry[];
}

export interface AdminItem extends ItemRow {
  category: NamedRef | null;
  kind: NamedRef | null;
  shop_items: { shop_id: number }[];
  item_price_list: ItemPriceListEntry[];
}

export interface Page<T> {
  items: T[];
  count: number;
}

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

export interface ComboComponentRow {
  id: number;
  quantity: number;
  component_item_id: number;
  component: { id: number; name: string; price: number; image_url: string | null } | null;
}

export type BarcodeLookupResult =
  | (Partial<ItemRow> & { is_global: false })
  | {
      is_global: true;
      id: number;
      name: string;
      price: number;
      global_item_id: number;
      base_unit: BaseUnit | null;
    }
  | null;

export interface GlobalItem {
  id: number;
  plugin_id: number;
  barcode: string | null;
  name: string;
  is_active: boolean;
  suggested_price: number | null;
  default_pos_unit: BaseUnit | null;
}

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

export interface BatchInsertResult {
  insertedCount: number;
  skippedBarcodes: string[];
}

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

export interface VariantOptionRow {
  id: number;
  group_id: number;
  name: string;
  price_delta: number;
  sort_order: number;
  is_active: boolean;
}

export interface VariantGroupRow extends VariantGroupFields {
  id: number;
}

export interface VariantGroupWithOptions extends VariantGroupRow {
  options: VariantOptionRow[];
}

// The batch insert's lookup: only whether the business already holds the code.
export interface ItemNameByBarcode {
  id: number;
  name: string;
}
