import type { CatalogReportFilters, SortDirection } from "./types";

export const dashboardKeys = {
  all: ["dashboard"] as const,
  summary: (businessId: number, day: string, startTime: string) =>
    [...dashboardKeys.all, "summary", businessId, day, startTime] as const,
};

export const reportKeys = {
  all: ["reports"] as const,
  profit: (filters: CatalogReportFilters) => [...reportKeys.all, "profit", filters] as const,
  catalogKPIs: (filters: CatalogReportFilters) =>
    [...reportKeys.all, "catalog", "kpis", filters] as const,
  catalogCategories: (filters: CatalogReportFilters) =>
    [...reportKeys.all, "catalog", "categories", filters] as const,
  catalogTopProducts: (
    filters: CatalogReportFilters,
    sortColumn: string,
    sortDirection: SortDirection,
    page: number,
    pageSize: number,
    search: string | null | undefined,
  ) =>
    [
      ...reportKeys.all,
      "catalog",
      "topProducts",
      filters,
      sortColumn,
      sortDirection,
      page,
      pageSize,
      search,
    ] as const,
  catalogProductDetails: (filters: CatalogReportFilters, itemId: number | null | undefined) =>
    [...reportKeys.all, "catalog", "productDetails", filters, itemId] as const,
};
