// Report filters and results. The backend functions compute every figure; the types list
// the fields the dashboard and the analytics screen read. Money fields are cents.
import { z } from "zod/mini";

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

// The backend sends a list with nothing in it as none; the screens get an empty list.
function listOf<S extends z.ZodMiniType>(entry: S) {
  return z.pipe(
    z.nullable(z.array(entry)),
    z.transform((list) => list ?? []),
  );
}

export const dashboardSummarySchema = z.object({
  kpis: z.object({
    orders: z.number(),
    orders_change: z.nullable(z.number()),
    ticket_avg: z.number(),
    ticket_change: z.nullable(z.number()),
  }),
  chart_data: listOf(z.object({ date: z.string(), total: z.number() })),
  // `quantity` is in the item's base unit (grams, millilitres, …); an item without one counts
  // as sold by units.
  top_products: listOf(
    z.object({
      name: z.string(),
      quantity: z.number(),
      base_unit: z.optional(z.nullable(z.string())),
    }),
  ),
  recent_orders: listOf(
    z.object({
      id: z.number(),
      local_id: z.number(),
      status_name: z.string(),
      total_amount: z.number(),
    }),
  ),
  payment_distribution: listOf(
    z.object({
      method: z.string(),
      amount_ars: z.number(),
      currencies: listOf(
        z.object({ currency: z.string(), amount: z.number(), amount_ars: z.number() }),
      ),
    }),
  ),
});
export type DashboardSummary = z.infer<typeof dashboardSummarySchema>;

const profitTrendSchema = z.array(
  z.object({ date: z.string(), revenue: z.number(), profit: z.number() }),
);
export type ProfitTrend = z.infer<typeof profitTrendSchema>;

const profitPaymentsSchema = z.array(z.object({ method: z.string(), amount: z.number() }));
export type ProfitPayments = z.infer<typeof profitPaymentsSchema>;

// A period without sales comes back with null figures and lists.
export const profitReportSchema = z.object({
  kpis: z.nullable(
    z.object({
      net_profit: z.nullable(z.number()),
      gross_revenue: z.nullable(z.number()),
      total_cogs: z.nullable(z.number()),
      total_orders: z.nullable(z.number()),
      average_ticket: z.nullable(z.number()),
      profit_margin: z.nullable(z.number()),
    }),
  ),
  profit_trend: z.nullable(profitTrendSchema),
  payment_distribution: z.nullable(profitPaymentsSchema),
});
export type ProfitReport = z.infer<typeof profitReportSchema>;

export const catalogKpisSchema = z.object({
  activeCatalogCount: z.optional(z.number()),
  totalActiveItems: z.optional(z.number()),
  averageUPT: z.optional(z.number()),
  globalMargin: z.optional(z.number()),
});
export type CatalogKpis = z.infer<typeof catalogKpisSchema>;

export const categoryRevenueSchema = z.object({ name: z.string(), value: z.number() });
export type CategoryRevenue = z.infer<typeof categoryRevenueSchema>;

export const topProductRowSchema = z.object({
  id: z.number(),
  global_rank: z.number(),
  name: z.string(),
  category: z.nullable(z.string()),
  quantitySold: z.number(),
  baseUnit: z.nullable(z.string()),
  grossRevenue: z.number(),
  netProfit: z.number(),
  margin: z.number(),
  allow_open_price: z.boolean(),
});
export type TopProductRow = z.infer<typeof topProductRowSchema>;

export const topProductsPageSchema = z.object({
  items: z.array(topProductRowSchema),
  totalCount: z.number(),
});
export type TopProductsPage = z.infer<typeof topProductsPageSchema>;

export const catalogProductDetailsSchema = z.object({
  totalOrders: z.optional(z.number()),
  margin: z.optional(z.number()),
  avgQtyPerOrder: z.optional(z.number()),
  avgProfitPerOrder: z.optional(z.number()),
  frequentAssociations: z.optional(listOf(z.object({ name: z.string(), percentage: z.number() }))),
  salesTrend: z.optional(listOf(z.object({ dayOfWeek: z.string(), avgQuantitySold: z.number() }))),
});
export type CatalogProductDetails = z.infer<typeof catalogProductDetailsSchema>;
