import { describe, expect, it } from "vitest";
import type { BackendClient } from "@/data/client";
import { asRead, records } from "@/test/backend-records";
import { summarizeRequest } from "@/test/request-summary";
import { createServiceBackend, itMakesKeys } from "@/test/service-cases";
import {
  catalogCategoriesDistributionQuery,
  catalogKpisQuery,
  catalogProductDetailsQuery,
  catalogTopProductsQuery,
  dashboardSummaryQuery,
  profitReportQuery,
} from "./hooks";
import { dashboardKeys, reportKeys } from "./keys";
import * as reports from "./service";
import type { CatalogReportFilters } from "./types";

const { fake, client } = createServiceBackend();

const branchOnly: CatalogReportFilters = {
  businessId: "7",
  startDate: "2025-05-01",
  endDate: "",
  branchId: "3",
  channelId: undefined,
  terminalId: "",
};
const everyFilter: CatalogReportFilters = {
  businessId: "7",
  startDate: "2025-05-01",
  endDate: "2025-05-31",
  branchId: "3",
  channelId: "12",
  terminalId: "4",
};
const sixOfBranchOnly = {
  p_business_id: 7,
  p_start_date: "2025-05-01",
  p_end_date: null,
  p_branch_id: 3,
  p_shop_id: null,
  p_terminal_id: null,
};

describe("report services", () => {
  // Each case: the call, its backend function, the parameters in the order sent and an answer.
  it.each<
    [string, (c: BackendClient) => Promise<unknown>, string, Record<string, unknown>, object]
  >([
    [
      "dashboard of the whole day",
      (c) => reports.getDashboardSummary(c, 7, "2025-06-01", "all"),
      "get_dashboard_summary",
      { p_business_id: 7, p_date: "2025-06-01", p_start_time: "all" },
      records.dashboardSummary({ chart_data: [{ date: "lun 01", total: 1500 }] }),
    ],
    [
      "dashboard without a start time",
      (c) => reports.getDashboardSummary(c, 7, "2025-06-01", ""),
      "get_dashboard_summary",
      { p_business_id: 7, p_date: "2025-06-01", p_start_time: null },
      records.dashboardSummary(),
    ],
    [
      "profit report: business, period and branch only",
      (c) => reports.getProfitReport(c, everyFilter),
      "get_profit_report",
      { p_business_id: 7, p_start_date: "2025-05-01", p_end_date: "2025-05-31", p_branch_id: 3 },
      records.profitReport(),
    ],
    [
      "catalog KPIs of a branch, without shop or terminal",
      (c) => reports.getCatalogKpis(c, branchOnly),
      "get_catalog_kpis",
      sixOfBranchOnly,
      records.catalogKpis({ activeCatalogCount: 4 }),
    ],
    [
      "category distribution with every filter",
      (c) => reports.getCatalogCategoriesDistribution(c, everyFilter),
      "get_catalog_categories_distribution",
      {
        p_business_id: 7,
        p_start_date: "2025-05-01",
        p_end_date: "2025-05-31",
        p_branch_id: 3,
        p_shop_id: 12,
        p_terminal_id: 4,
      },
      [records.categoryRevenue({ name: "Bebidas", value: 1500 })],
    ],
    [
      "top products, an empty search being none",
      (c) => reports.getCatalogTopProducts(c, branchOnly, "quantity", "desc", 2, 10, ""),
      "get_catalog_top_products",
      {
        ...sixOfBranchOnly,
        p_sort_column: "quantity",
        p_sort_direction: "desc",
        p_page: 2,
        p_page_size: 10,
        p_search: null,
      },
      records.topProductsPage({ items: [records.topProduct()], totalCount: 11 }),
    ],
    [
      "one product's details",
      (c) => reports.getCatalogProductDetails(c, branchOnly, 31),
      "get_catalog_product_details",
      {
        p_business_id: 7,
        p_item_id: 31,
        p_start_date: "2025-05-01",
        p_end_date: null,
        p_branch_id: 3,
        p_shop_id: null,
        p_terminal_id: null,
      },
      records.productDetails({ totalOrders: 3, frequentAssociations: [] }),
    ],
  ])("%s", async (_, run, fn, parameters, answer) => {
    fake.respond({ body: answer });
    expect(await run(client)).toEqual(
      Array.isArray(answer) ? answer.map((row) => asRead(row)) : asRead(answer),
    );
    const request = summarizeRequest(fake.only());
    expect(request).toEqual({ call: `POST rpc/${fn}`, body: parameters });
    expect(Object.keys(request.body as object)).toEqual(Object.keys(parameters));
  });

  it.each<[(c: BackendClient) => Promise<unknown>, string]>([
    [
      (c) => reports.getDashboardSummary(c, 7, "2025-06-01", "all"),
      "Error fetching dashboard summary",
    ],
    [(c) => reports.getProfitReport(c, everyFilter), "Error fetching profit report"],
    [(c) => reports.getCatalogKpis(c, everyFilter), "Error fetching catalog KPIs"],
    [
      (c) => reports.getCatalogCategoriesDistribution(c, everyFilter),
      "Error fetching catalog categories distribution",
    ],
    [
      (c) => reports.getCatalogTopProducts(c, everyFilter, "margin", "asc", 1, 10, "pan"),
      "Error fetching catalog top products",
    ],
    [
      (c) => reports.getCatalogProductDetails(c, everyFilter, 31),
      "Error fetching catalog product details",
    ],
  ])("%# fails with its own text, the backend error as cause", async (run, message) => {
    fake.respond({ status: 500, body: { message: "down" } });
    const failure = await run(client).catch((error: unknown) => error);
    expect(failure).toEqual(new Error(message));
    expect((failure as Error).cause).toMatchObject({ message: "down" });
  });

  it("reads a dashboard list the backend sends as none as an empty list", async () => {
    fake.respond({
      body: records.dashboardSummary({ payment_distribution: null, recent_orders: null }),
    });
    const summary = await reports.getDashboardSummary(client, 7, "2025-06-01", "all");
    expect([summary.payment_distribution, summary.recent_orders]).toEqual([[], []]);
  });

  // What a period without sales leaves out or sends as none: every figure counts as 0, every
  // list is empty, and a figure of one row (an open-price best seller's margin) too.
  it.each<[string, (c: BackendClient) => Promise<unknown>, unknown, unknown]>([
    [
      "a day without sales",
      (c) => reports.getDashboardSummary(c, 7, "2025-06-01", "all"),
      { kpis: { orders: 0, ticket_avg: null }, chart_data: null },
      {
        kpis: { orders: 0, orders_change: null, ticket_avg: 0, ticket_change: null },
        chart_data: [],
        top_products: [],
        recent_orders: [],
        payment_distribution: [],
      },
    ],
    [
      "a dashboard without figures at all",
      (c) => reports.getDashboardSummary(c, 7, "2025-06-01", "all"),
      { kpis: null, payment_distribution: [{ method: "CASH", amount_ars: null }] },
      expect.objectContaining({
        kpis: { orders: 0, orders_change: null, ticket_avg: 0, ticket_change: null },
        payment_distribution: [{ method: "CASH", amount_ars: 0, currencies: [] }],
      }),
    ],
    [
      "a profit report without sales",
      (c) => reports.getProfitReport(c, everyFilter),
      { kpis: { net_profit: null, total_orders: 0 }, profit_trend: null },
      {
        kpis: {
          net_profit: 0,
          gross_revenue: 0,
          total_cogs: 0,
          total_orders: 0,
          average_ticket: 0,
          profit_margin: 0,
        },
        profit_trend: [],
        payment_distribution: [],
      },
    ],
    [
      "catalog KPIs without sales",
      (c) => reports.getCatalogKpis(c, everyFilter),
      { activeCatalogCount: null, totalActiveItems: 12 },
      { activeCatalogCount: 0, totalActiveItems: 12, averageUPT: 0, globalMargin: 0 },
    ],
    [
      "categories without sales",
      (c) => reports.getCatalogCategoriesDistribution(c, everyFilter),
      null,
      [],
    ],
    [
      "an open-price best seller",
      (c) => reports.getCatalogTopProducts(c, everyFilter, "margin", "asc", 1, 10, ""),
      {
        items: [{ id: 4, global_rank: 1, name: "Fiambre", margin: null, allow_open_price: true }],
        totalCount: null,
      },
      {
        items: [
          {
            id: 4,
            global_rank: 1,
            name: "Fiambre",
            category: null,
            quantitySold: 0,
            baseUnit: null,
            grossRevenue: 0,
            netProfit: 0,
            margin: 0,
            allow_open_price: true,
          },
        ],
        totalCount: 0,
      },
    ],
    [
      "a product's details without sales",
      (c) => reports.getCatalogProductDetails(c, everyFilter, 31),
      { totalOrders: null, salesTrend: null },
      {
        totalOrders: 0,
        margin: 0,
        avgQtyPerOrder: 0,
        avgProfitPerOrder: 0,
        frequentAssociations: [],
        salesTrend: [],
      },
    ],
  ])("%s", async (_, run, answer, read) => {
    fake.respond({ body: answer });
    expect(await run(client)).toEqual(read);
  });
});

describe("report keys and queries", () => {
  itMakesKeys([
    [dashboardKeys.all, ["dashboard"]],
    [
      dashboardKeys.summary(7, "2025-06-01", "all"),
      ["dashboard", "summary", 7, "2025-06-01", "all"],
    ],
    [reportKeys.all, ["reports"]],
    [reportKeys.profit(branchOnly), ["reports", "profit", branchOnly]],
    [reportKeys.catalogKPIs(branchOnly), ["reports", "catalog", "kpis", branchOnly]],
    [reportKeys.catalogCategories(branchOnly), ["reports", "catalog", "categories", branchOnly]],
    [
      reportKeys.catalogTopProducts(branchOnly, "quantity", "desc", 2, 10, null),
      ["reports", "catalog", "topProducts", branchOnly, "quantity", "desc", 2, 10, null],
    ],
    [
      reportKeys.catalogProductDetails(branchOnly, 31),
      ["reports", "catalog", "productDetails", branchOnly, 31],
    ],
  ]);

  const noBusiness = { ...branchOnly, businessId: "" };
  it.each([
    [dashboardSummaryQuery(client, 7, "2025-06-01", "all"), true],
    [dashboardSummaryQuery(client, null, "2025-06-01", "all"), false],
    [profitReportQuery(client, branchOnly), true],
    [profitReportQuery(client, noBusiness), false],
    [catalogKpisQuery(client, noBusiness), false],
    [catalogCategoriesDistributionQuery(client, branchOnly), true],
    [catalogTopProductsQuery(client, branchOnly, "quantity", "desc", 1, 10, ""), true],
    [catalogProductDetailsQuery(client, branchOnly, 31), true],
    [catalogProductDetailsQuery(client, branchOnly, null), false],
  ])("query %#", (options, enabled) => {
    expect(options.enabled).toBe(enabled);
  });
});
