import type { BusinessItemsPageParams, ShopCategoryFilter } from "./types";

export const itemKeys = {
  all: ["items"] as const,
  list: ["items", "list"] as const,
  filter: <F extends object>(filters: F) => [...itemKeys.list, { filters }] as const,
  paginated: (params: BusinessItemsPageParams) =>
    [...itemKeys.list, { paginated: params }] as const,
  search: (businessId: number, search: string) =>
    [...itemKeys.list, { search: { businessId, search } }] as const,
};

export const shopProductKeys = {
  all: ["shop_products"] as const,
  paginated: (shopId: number, category: ShopCategoryFilter, search: string) =>
    [...shopProductKeys.all, "paginated", shopId, category, search] as const,
  search: (shopId: number, query: string) =>
    [...shopProductKeys.all, "search", shopId, query] as const,
};

export const priceListKeys = {
  all: ["price_lists"] as const,
  list: (businessId: number) => [...priceListKeys.all, businessId] as const,
};

export const comboItemKeys = {
  all: ["combo_items"] as const,
  list: (comboItemId: number) => [...comboItemKeys.all, "list", comboItemId] as const,
};

export const itemModifierKeys = {
  all: ["item_modifiers"] as const,
  list: (itemId: number) => [...itemModifierKeys.all, "list", itemId] as const,
};

export const categoryKeys = {
  all: ["categories"] as const,
  list: ["categories", "list"] as const,
  filter: <F extends object>(filters: F) => [...categoryKeys.list, { filters }] as const,
};

export const variantGroupKeys = {
  all: ["variant_groups"] as const,
  list: (businessId: number) => [...variantGroupKeys.all, "list", businessId] as const,
};

export const itemKindKeys = {
  list: ["ItemKind", "list"] as const,
};
