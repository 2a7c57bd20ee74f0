import type { BackendClient } from "@/data/client";
import { rowOf } from "@/data/rows";
import type { z } from "zod/mini";
import {
  catalogKpisSchema,
  catalogProductDetailsSchema,
  categoryDistributionSchema,
  dashboardSummarySchema,
  profitReportSchema,
  topProductsPageSchema,
  type CatalogKpis,
  type CatalogProductDetails,
  type CatalogReportFilters,
  type CategoryRevenue,
  type DashboardSummary,
  type ProfitReport,
  type TopProductsPage,
  type TopProductsView,
} from "./types";

// Ids travel as text in the filters (they come from the screen's selects); the backend
// functions take integers, and an empty choice means "no filter".
function idOrNone(value: string | null | undefined): number | null {
  return value ? Number.parseInt(value, 10) : null;
}

function textOrNone(value: string | null | undefined): string | null {
  return value || null;
}

function analyticsParameters(filters: CatalogReportFilters) {
  return {
    p_business_id: Number.parseInt(filters.businessId, 10),
    p_start_date: textOrNone(filters.startDate),
    p_end_date: textOrNone(filters.endDate),
    p_branch_id: idOrNone(filters.branchId),
    p_shop_id: idOrNone(filters.channelId),
    p_terminal_id: idOrNone(filters.terminalId),
  };
}

async function callReport<S extends z.ZodMiniType>(
  client: BackendClient,
  fn: string,
  args: Record<string, unknown>,
  failure: string,
  shape: S,
): Promise<z.output<S>> {
  const { data, error } = await client.rpc(fn, args);
  if (error) throw new Error(failure, { cause: error });
  return rowOf(shape, data);
}

export function getDashboardSummary(
  client: BackendClient,
  businessId: number,
  day: string,
  startTime: string,
): Promise<DashboardSummary> {
  return callReport(
    client,
    "get_dashboard_summary",
    { p_business_id: businessId, p_date: day, p_start_time: textOrNone(startTime) },
    "Error fetching dashboard summary",
    dashboardSummarySchema,
  );
}

export function getProfitReport(
  client: BackendClient,
  filters: CatalogReportFilters,
): Promise<ProfitReport> {
  const { p_business_id, p_start_date, p_end_date, p_branch_id } = analyticsParameters(filters);
  return callReport(
    client,
    "get_profit_report",
    { p_business_id, p_start_date, p_end_date, p_branch_id },
    "Error fetching profit report",
    profitReportSchema,
  );
}

export function getCatalogKpis(
  client: BackendClient,
  filters: CatalogReportFilters,
): Promise<CatalogKpis> {
  return callReport(
    client,
    "get_catalog_kpis",
    analyticsParameters(filters),
    "Error fetching catalog KPIs",
    catalogKpisSchema,
  );
}

export function getCatalogCategoriesDistribution(
  client: BackendClient,
  filters: CatalogReportFilters,
): Promise<CategoryRevenue[]> {
  return callReport(
    client,
    "get_catalog_categories_distribution",
    analyticsParameters(filters),
    "Error fetching catalog categories distribution",
    categoryDistributionSchema,
  );
}

export function getCatalogTopProducts(
  client: BackendClient,
  filters: CatalogReportFilters,
  ...[sortColumn, sortDirection, page, pageSize, search]: TopProductsView
): Promise<TopProductsPage> {
  return callReport(
    client,
    "get_catalog_top_products",
    {
      ...analyticsParameters(filters),
      p_sort_column: sortColumn,
      p_sort_direction: sortDirection,
      p_page: page,
      p_page_size: pageSize,
      p_search: textOrNone(search),
    },
    "Error fetching catalog top products",
    topProductsPageSchema,
  );
}

export function getCatalogProductDetails(
  client: BackendClient,
  filters: CatalogReportFilters,
  itemId: number,
): Promise<CatalogProductDetails> {
  const { p_business_id, ...rest } = analyticsParameters(filters);
  return callReport(
    client,
    "get_catalog_product_details",
    { p_business_id, p_item_id: itemId, ...rest },
    "Error fetching catalog product details",
    catalogProductDetailsSchema,
  );
}
