// The catalog screen's filters, page and order live in the address, so they survive reloads
// and back/forward moves. A value that does not validate falls back to its default.
import { z } from "zod/mini";

export const CATALOG_SORT_COLUMNS = ["name", "is_active", "price"] as const;
export type CatalogSortColumn = (typeof CATALOG_SORT_COLUMNS)[number];

// Search values arrive JSON-decoded, so a hand-typed "?category=3" is a number.
const idText = z.catch(
  z._default(z.pipe(z.union([z.string(), z.number()]), z.transform(String)), ""),
  "",
);

export const catalogSearchSchema = z.object({
  search: z.catch(z._default(z.string(), ""), ""),
  category: idText,
  kind: idText,
  page: z.catch(z._default(z.int().check(z.gte(1)), 1), 1),
  pageSize: z.catch(z._default(z.int().check(z.gte(1)), 50), 50),
  sortBy: z.catch(z.optional(z.enum(CATALOG_SORT_COLUMNS)), undefined),
  sortDirection: z.catch(z.optional(z.enum(["asc", "desc"])), undefined),
});

export type CatalogSearch = z.infer<typeof catalogSearchSchema>;
export type CatalogSearchKey = keyof CatalogSearch;

// Empty texts stay out of the address.
function compact(search: Partial<CatalogSearch>): Partial<CatalogSearch> {
  return Object.fromEntries(
    Object.entries(search).filter(([, value]) => value !== undefined && value !== ""),
  );
}

// The address after one filter changes: an empty value drops the key, and any change but
// the page itself goes back to the first page.
export function withFilter(
  current: Partial<CatalogSearch>,
  key: CatalogSearchKey,
  value: string | number | undefined,
): Partial<CatalogSearch> {
  const next = { ...current, [key]: value };
  if (key !== "page") next.page = 1;
  return compact(next);
}

export function withSort(
  current: Partial<CatalogSearch>,
  sortBy: CatalogSortColumn,
  sortDirection: "asc" | "desc",
): Partial<CatalogSearch> {
  return compact({ ...current, sortBy, sortDirection, page: 1 });
}

// A decimal integer typed as an id, or nothing.
export function idFilter(text: string): number | undefined {
  if (!/^\d+$/.test(text.trim())) return undefined;
  return Number.parseInt(text, 10) || undefined;
}
