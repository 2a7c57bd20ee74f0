// How the search dialog orders and filters what the two catalogs return.
import type { GlobalItem, ShopProduct } from "@/data/catalog/types";
import type { CartItem } from "../cart/types";

const MAX_RESULTS = 20;

export function productBarcode(
  product: Pick<ShopProduct, "barcode" | "global_item">,
): string | null {
  return product.barcode || product.global_item?.barcode || null;
}

function hasBarcode(product: Pick<ShopProduct, "barcode" | "global_item">, code: string): boolean {
  return product.barcode === code || product.global_item?.barcode === code;
}

// Exact barcode matches first, the rest in the service's order; at most 20.
export function orderLocalResults(results: ShopProduct[], text: string): ShopProduct[] {
  const exact = results.filter((product) => hasBarcode(product, text));
  const rest = results.filter((product) => !hasBarcode(product, text));
  return [...exact, ...rest].slice(0, MAX_RESULTS);
}

// Exact matches first; a code the shop already sells is not offered again.
export function orderGlobalResults(
  results: GlobalItem[],
  local: ShopProduct[],
  text: string,
): GlobalItem[] {
  const localCodes = new Set(
    local.flatMap((product) => [product.barcode, product.global_item?.barcode]).filter(Boolean),
  );
  const offered = results.filter((item) => !item.barcode || !localCodes.has(item.barcode));
  return [
    ...offered.filter((item) => item.barcode === text),
    ...offered.filter((item) => item.barcode !== text),
  ];
}

// A global-catalog row as a cart item: the catalog's suggested price, no variants.
export function globalCartItem(global: GlobalItem): CartItem {
  return {
    ...global,
    id: global.id,
    price: global.suggested_price ?? 0,
    cost_price: 0,
    base_unit: global.default_pos_unit || "UNIT",
    is_global: true,
    global_item_id: global.id,
    category: null,
    kind: null,
    variant_groups: [],
  };
}

export function findByExactBarcode<T extends { barcode: string | null }>(
  results: T[],
  code: string,
  includeGlobal: (result: T) => string | null | undefined = () => undefined,
): T | undefined {
  return results.find((result) => result.barcode === code || includeGlobal(result) === code);
}
