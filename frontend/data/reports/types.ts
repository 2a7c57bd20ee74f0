// Report filters and results. The backend functions compute every figure; the types list
// the fields the dashboard and the analytics screen read. Money fields are cents.
import { z } from "zod/mini";
import { orderNumberSchema } from "@/data/ids";
import { listIn, orElse, rowsIn, whenReadable } from "@/data/rows";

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

// An aggregate over no rows comes back as none, or not at all: a figure read that way counts
// as 0, and a list as empty. A list that figures are drawn from (a chart, shares, a mix) is
// read whole: never a figure of the rows that could be read. A list of records (orders, ranked
// products) is read row by row.
const figure = orElse(z.number(), 0);
const change = orElse(z.number(), null);

export const dashboardSummarySchema = z.object({
  kpis: orElse(
    z.object({ orders: figure, orders_change: change, ticket_avg: figure, ticket_change: change }),
    { orders: 0, orders_change: null, ticket_avg: 0, ticket_change: null },
  ),
  chart_data: listIn(z.object({ date: z.string(), total: figure })),
  // `quantity` is in the item's base unit (grams, millilitres, …); an item without one counts
  // as sold by units.
  top_products: rowsIn(
    z.object({
      name: z.string(),
      quantity: figure,
      base_unit: orElse(z.string(), null),
    }),
  ),
  recent_orders: rowsIn(
    z.object({
      id: z.number(),
      // Without a number of its own the order goes by its id.
      local_id: whenReadable(orderNumberSchema),
      status_name: z.string(),
      // An order's total has no stand-in: a row without it is left out, never shown as $0.
      total_amount: z.number(),
    }),
  ),
  payment_distribution: listIn(
    z.object({
      method: z.string(),
      amount_ars: figure,
      currencies: listIn(z.object({ currency: z.string(), amount: figure, amount_ars: figure })),
    }),
  ),
});
export type DashboardSummary = z.output<typeof dashboardSummarySchema>;

const profitTrendSchema = listIn(z.object({ date: z.string(), revenue: figure, profit: figure }));
export type ProfitTrend = z.output<typeof profitTrendSchema>;

const profitPaymentsSchema = listIn(z.object({ method: z.string(), amount: figure }));
export type ProfitPayments = z.output<typeof profitPaymentsSchema>;

const profitKpisSchema = z.object({
  net_profit: figure,
  gross_revenue: figure,
  total_cogs: figure,
  total_orders: figure,
  average_ticket: figure,
  profit_margin: figure,
});

// A period without sales comes back with null figures and lists.
export const profitReportSchema = z.object({
  kpis: orElse(profitKpisSchema, {
    net_profit: 0,
    gross_revenue: 0,
    total_cogs: 0,
    total_orders: 0,
    average_ticket: 0,
    profit_margin: 0,
  }),
  profit_trend: profitTrendSchema,
  payment_distribution: profitPaymentsSchema,
});
export type ProfitReport = z.output<typeof profitReportSchema>;

export const catalogKpisSchema = z.object({
  activeCatalogCount: figure,
  totalActiveItems: figure,
  averageUPT: figure,
  globalMargin: figure,
});
export type CatalogKpis = z.output<typeof catalogKpisSchema>;

// A category's share is part of the whole: a row without a name keeps it, under a neutral name.
export const categoryRevenueSchema = z.object({
  name: orElse(z.string(), "Sin categoría"),
  value: figure,
});
export type CategoryRevenue = z.output<typeof categoryRevenueSchema>;
export const categoryDistributionSchema = listIn(categoryRevenueSchema);

// An open-price product has no margin of its own: the backend leaves it none.
export const topProductRowSchema = z.object({
  id: z.number(),
  global_rank: z.number(),
  name: z.string(),
  category: orElse(z.string(), null),
  quantitySold: figure,
  baseUnit: orElse(z.string(), null),
  grossRevenue: figure,
  netProfit: figure,
  margin: figure,
  allow_open_price: orElse(z.boolean(), false),
});
export type TopProductRow = z.output<typeof topProductRowSchema>;

export const topProductsPageSchema = z.object({
  items: rowsIn(topProductRowSchema),
  totalCount: figure,
});
export type TopProductsPage = z.output<typeof topProductsPageSchema>;

export const catalogProductDetailsSchema = z.object({
  totalOrders: figure,
  margin: figure,
  avgQtyPerOrder: figure,
  avgProfitPerOrder: figure,
  frequentAssociations: listIn(z.object({ name: z.string(), percentage: figure })),
  salesTrend: listIn(z.object({ dayOfWeek: z.string(), avgQuantitySold: figure })),
});
export type CatalogProductDetails = z.output<typeof catalogProductDetailsSchema>;
