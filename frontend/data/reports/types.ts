// Report filters and results. The backend functions compute every figure; the types list
// the fields the dashboard and the analytics screen read. Money fields are cents.

export interface CatalogReportFilters {
  businessId: string;
  startDate?: string | null;
  endDate?: string | null;
  branchId?: string | null;
  channelId?: string | null;
  terminalId?: string | null;
}

export type SortDirection = "asc" | "desc";

// What the top-products table asks for beside the filters: its sort, its page and the search
// text (empty or none for no search).
export type TopProductsView = [
  sortColumn: string,
  sortDirection: SortDirection,
  page: number,
  pageSize: number,
  search: string | null | undefined,
];

export interface DashboardSummary {
  kpis: {
    orders: number;
    orders_change: number | null;
    ticket_avg: number;
    ticket_change: number | null;
  };
  chart_data: { date: string; total: number }[];
  // `quantity` is in the item's base unit (grams, millilitres, …); an item without one counts
  // as sold by units.
  top_products: { name: string; quantity: number; base_unit?: string | null }[];
  recent_orders: { id: number; local_id: number; status_name: string; total_amount: number }[];
  payment_distribution: {
    method: string;
    amount_ars: number;
    currencies: { currency: string; amount: number; amount_ars: number }[];
  }[];
}

export type ProfitTrend = { date: string; revenue: number; profit: number }[];
export type ProfitPayments = { method: string; amount: number }[];

// A period without sales comes back with null figures and lists.
export interface ProfitReport {
  kpis: {
    net_profit: number | null;
    gross_revenue: number | null;
    total_cogs: number | null;
    total_orders: number | null;
    average_ticket: number | null;
    profit_margin: number | null;
  } | null;
  profit_trend: ProfitTrend | null;
  payment_distribution: ProfitPayments | null;
}

export interface CatalogKpis {
  activeCatalogCount?: number;
  totalActiveItems?: number;
  averageUPT?: number;
  globalMargin?: number;
}

export interface CategoryRevenue {
  name: string;
  value: number;
}

export interface TopProductRow {
  global_rank: number;
  name: string;
  category: string | null;
  quantitySold: number;
  baseUnit: string | null;
  allow_open_price: boolean;
  margin: number;
  [figure: string]: unknown;
}

export interface TopProductsPage {
  items: TopProductRow[];
  totalCount: number;
}

export interface CatalogProductDetails {
  totalOrders?: number;
  margin?: number;
  avgQtyPerOrder?: number;
  avgProfitPerOrder?: number;
  associations?: { name: string; percentage: number }[];
  salesTrend?: { dayOfWeek: string; avgQuantitySold: number }[];
  [figure: string]: unknown;
}
