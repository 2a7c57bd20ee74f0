import type { CatalogReportFilters, TopProductsView } from "./types";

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
  catalogTopProducts: (filters: CatalogReportFilters, ...view: TopProductsView) =>
    [...reportKeys.all, "catalog", "topProducts", filters, ...view] as const,
  catalogProductDetails: (filters: CatalogReportFilters, itemId: number | null | undefined) =>
    [...reportKeys.all, "catalog", "productDetails", filters, itemId] as const,
};
