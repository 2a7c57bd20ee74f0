import { queryOptions, useQuery, type QueryKey } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { isPresentId } from "@/data/ids";
import { dashboardKeys, reportKeys } from "./keys";
import {
  getCatalogCategoriesDistribution,
  getCatalogKpis,
  getCatalogProductDetails,
  getCatalogTopProducts,
  getDashboardSummary,
  getProfitReport,
} from "./service";
import type { CatalogReportFilters, TopProductsView } from "./types";

// Nothing invalidates these figures: they refresh by the cache's general rules and by the
// screens' refresh buttons.

export function dashboardSummaryQuery(
  client: BackendClient,
  businessId: number | null | undefined,
  day: string,
  startTime: string,
) {
  return queryOptions({
    queryKey: dashboardKeys.summary(businessId ?? 0, day, startTime),
    queryFn: () => getDashboardSummary(client, Number(businessId), day, startTime),
    enabled: isPresentId(businessId),
  });
}

export function useDashboardSummary(
  client: BackendClient,
  businessId: number | null | undefined,
  day: string,
  startTime: string,
) {
  return useQuery(dashboardSummaryQuery(client, businessId, day, startTime));
}

// The analytics reports read the screen's filters, and some arguments of their own, once a
// business is chosen: one factory serves each of them with its key and its backend call.
function analyticsQuery<Args extends unknown[], Key extends QueryKey, Data>(
  keyOf: (filters: CatalogReportFilters, ...args: Args) => Key,
  read: (client: BackendClient, filters: CatalogReportFilters, ...args: Args) => Promise<Data>,
) {
  return (client: BackendClient, filters: CatalogReportFilters, ...args: Args) =>
    queryOptions({
      queryKey: keyOf(filters, ...args),
      queryFn: () => read(client, filters, ...args),
      enabled: isPresentId(filters.businessId),
    });
}

export const profitReportQuery = analyticsQuery(reportKeys.profit, getProfitReport);

export function useProfitReport(client: BackendClient, filters: CatalogReportFilters) {
  return useQuery(profitReportQuery(client, filters));
}

export const catalogKpisQuery = analyticsQuery(reportKeys.catalogKPIs, getCatalogKpis);

export function useCatalogKpis(client: BackendClient, filters: CatalogReportFilters) {
  return useQuery(catalogKpisQuery(client, filters));
}

export const catalogCategoriesDistributionQuery = analyticsQuery(
  reportKeys.catalogCategories,
  getCatalogCategoriesDistribution,
);

export function useCatalogCategoriesDistribution(
  client: BackendClient,
  filters: CatalogReportFilters,
) {
  return useQuery(catalogCategoriesDistributionQuery(client, filters));
}

export const catalogTopProductsQuery = analyticsQuery(
  reportKeys.catalogTopProducts,
  getCatalogTopProducts,
);

export function useCatalogTopProducts(
  client: BackendClient,
  filters: CatalogReportFilters,
  ...view: TopProductsView
) {
  return useQuery(catalogTopProductsQuery(client, filters, ...view));
}

export function catalogProductDetailsQuery(
  client: BackendClient,
  filters: CatalogReportFilters,
  itemId: number | null | undefined,
) {
  return queryOptions({
    queryKey: reportKeys.catalogProductDetails(filters, itemId),
    queryFn: () => getCatalogProductDetails(client, filters, Number(itemId)),
    enabled: isPresentId(filters.businessId) && isPresentId(itemId),
  });
}

export function useCatalogProductDetails(
  client: BackendClient,
  filters: CatalogReportFilters,
  itemId: number | null | undefined,
) {
  return useQuery(catalogProductDetailsQuery(client, filters, itemId));
}
