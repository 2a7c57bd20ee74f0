import { queryOptions, useQuery } from "@tanstack/react-query";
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
import type { CatalogReportFilters, SortDirection } from "./types";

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

export function profitReportQuery(client: BackendClient, filters: CatalogReportFilters) {
  return queryOptions({
    queryKey: reportKeys.profit(filters),
    queryFn: () => getProfitReport(client, filters),
    enabled: isPresentId(filters.businessId),
  });
}

export function useProfitReport(client: BackendClient, filters: CatalogReportFilters) {
  return useQuery(profitReportQuery(client, filters));
}

export function catalogKpisQuery(client: BackendClient, filters: CatalogReportFilters) {
  return queryOptions({
    queryKey: reportKeys.catalogKPIs(filters),
    queryFn: () => getCatalogKpis(client, filters),
    enabled: isPresentId(filters.businessId),
  });
}

export function useCatalogKpis(client: BackendClient, filters: CatalogReportFilters) {
  return useQuery(catalogKpisQuery(client, filters));
}

export function catalogCategoriesDistributionQuery(
  client: BackendClient,
  filters: CatalogReportFilters,
) {
  return queryOptions({
    queryKey: reportKeys.catalogCategories(filters),
    queryFn: () => getCatalogCategoriesDistribution(client, filters),
    enabled: isPresentId(filters.businessId),
  });
}

export function useCatalogCategoriesDistribution(
  client: BackendClient,
  filters: CatalogReportFilters,
) {
  return useQuery(catalogCategoriesDistributionQuery(client, filters));
}

export function catalogTopProductsQuery(
  client: BackendClient,
  filters: CatalogReportFilters,
  sortColumn: string,
  sortDirection: SortDirection,
  page: number,
  pageSize: number,
  search: string | null | undefined,
) {
  return queryOptions({
    queryKey: reportKeys.catalogTopProducts(
      filters,
      sortColumn,
      sortDirection,
      page,
      pageSize,
      search,
    ),
    queryFn: () =>
      getCatalogTopProducts(client, filters, sortColumn, sortDirection, page, pageSize, search),
    enabled: isPresentId(filters.businessId),
  });
}

export function useCatalogTopProducts(
  client: BackendClient,
  filters: CatalogReportFilters,
  sortColumn: string,
  sortDirection: SortDirection,
  page: number,
  pageSize: number,
  search: string | null | undefined,
) {
  return useQuery(
    catalogTopProductsQuery(client, filters, sortColumn, sortDirection, page, pageSize, search),
  );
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
