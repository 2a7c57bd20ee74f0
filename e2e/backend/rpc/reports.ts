import type { Row } from "../dialect/schema";
import { byId, lineTotal, requireBusiness, rows, statusName, toNumber } from "./helpers";
import type { RpcContext, RpcFunction } from "./registry";

/** Report figures are computed from the orders that were not cancelled. */
function liveOrders(ctx: RpcContext, businessId: number, filter: (order: Row) => boolean): Row[] {
  return rows(ctx, "Order").filter(
    (order) =>
      order.business_id === businessId &&
      statusName(ctx, order.status_id) !== "CANCELLED" &&
      filter(order),
  );
}

const time = (order: Row) => Date.parse(String(order.created_at));
const DAY = 86_400_000;

function localDay(text: string): number {
  const [year, month, day] = text.split("-").map(Number);
  return new Date(year ?? 1970, (month ?? 1) - 1, day ?? 1).getTime();
}

const percentChange = (now: number, before: number) =>
  before === 0 ? null : Math.round(((now - before) / before) * 1000) / 10;

const round2 = (value: number) => Math.round(value * 100) / 100;

function topLines(ctx: RpcContext, orders: Row[]): Row[] {
  const ids = new Set(orders.map((order) => order.id));
  return rows(ctx, "OrderItem").filter(
    (line) => ids.has(line.order_id) && line.parent_item_id === null,
  );
}

const lineCost = (ctx: RpcContext, line: Row) =>
  lineTotal(
    Number(line.cost_at_order),
    Number(line.quantity),
    byId(ctx, "Item", line.item_id)?.base_unit,
  );

function paymentsOf(ctx: RpcContext, orders: Row[]): Row[] {
  const ids = new Set(orders.map((order) => order.id));
  return rows(ctx, "OrderPayment")
    .filter((link) => ids.has(link.order_id))
    .map((link) => byId(ctx, "Payment", link.payment_id))
    .filter((payment): payment is Row => payment !== undefined);
}

const methodName = (ctx: RpcContext, payment: Row) =>
  String(byId(ctx, "PaymentMethod", payment.method_id)?.name ?? "");
const currencyName = (ctx: RpcContext, payment: Row) =>
  String(byId(ctx, "SupportedCurrencies", payment.currency_id)?.name ?? "ARS");
const inPesos = (payment: Row) =>
  Math.round(Number(payment.amount) * Number(payment.exchange_rate));

interface Period {
  businessId: number;
  start: number | null;
  end: number | null;
  branchId: number | null;
  shopId: number | null;
  terminalId: number | null;
}

function period(ctx: RpcContext, args: Row): Period {
  const date = (value: unknown) => (value ? Date.parse(String(value)) : null);
  return {
    businessId: requireBusiness(ctx, args.p_business_id),
    start: date(args.p_start_date),
    end: date(args.p_end_date),
    branchId: toNumber(args.p_branch_id),
    shopId: toNumber(args.p_shop_id),
    terminalId: toNumber(args.p_terminal_id),
  };
}

function periodOrders(ctx: RpcContext, p: Period): Row[] {
  return liveOrders(
    ctx,
    p.businessId,
    (order) =>
      (p.start === null || time(order) >= p.start) &&
      (p.end === null || time(order) <= p.end) &&
      (p.branchId === null || order.branch_id === p.branchId) &&
      (p.shopId === null || order.shop_id === p.shopId) &&
      (p.terminalId === null || order.terminal_id === p.terminalId),
  );
}

interface ProductFigures {
  id: unknown;
  name: unknown;
  category: unknown;
  baseUnit: unknown;
  allow_open_price: unknown;
  quantitySold: number;
  grossRevenue: number;
  netProfit: number;
  orders: Set<unknown>;
}

function productFigures(ctx: RpcContext, orders: Row[]): ProductFigures[] {
  const byItem = new Map<unknown, ProductFigures>();
  for (const line of topLines(ctx, orders)) {
    const item = byId(ctx, "Item", line.item_id);
    const entry = byItem.get(line.item_id) ?? {
      id: line.item_id,
      name: item?.name ?? line.name_at_order,
      category: byId(ctx, "ItemCategory", item?.category_id)?.name ?? null,
      baseUnit: item?.base_unit ?? "UNIT",
      allow_open_price: item?.allow_open_price ?? false,
      quantitySold: 0,
      grossRevenue: 0,
      netProfit: 0,
      orders: new Set(),
    };
    entry.quantitySold += Number(line.quantity);
    entry.grossRevenue += Number(line.total_price);
    entry.netProfit += Number(line.total_price) - lineCost(ctx, line);
    entry.orders.add(line.order_id);
    byItem.set(line.item_id, entry);
  }
  return [...byItem.values()];
}

const margin = (revenue: number, profit: number) =>
  revenue === 0 ? 0 : round2((profit / revenue) * 100);

function dashboard(args: Row, ctx: RpcContext) {
  const businessId = requireBusiness(ctx, args.p_business_id);
  const dayStart = localDay(String(args.p_date));
  const startTime =
    args.p_start_time && args.p_start_time !== "all" ? String(args.p_start_time) : null;
  const [hours, minutes] = (startTime ?? "00:00").split(":").map(Number);
  const offset = ((hours ?? 0) * 60 + (minutes ?? 0)) * 60_000;
  const within = (from: number) => (order: Row) =>
    time(order) >= from + offset && time(order) < from + DAY;
  const today = liveOrders(ctx, businessId, within(dayStart));
  const yesterday = liveOrders(ctx, businessId, within(dayStart - DAY));
  const sum = (orders: Row[]) =>
    orders.reduce((total, order) => total + Number(order.total_amount), 0);
  const ticket = (orders: Row[]) =>
    orders.length === 0 ? 0 : Math.round(sum(orders) / orders.length);
  const chart = Array.from({ length: 7 }, (_, index) => {
    const from = dayStart - (6 - index) * DAY;
    const label = new Date(from).toLocaleDateString("es-AR", { weekday: "short", day: "2-digit" });
    return {
      date: label,
      total: sum(
        liveOrders(ctx, businessId, (order) => time(order) >= from && time(order) < from + DAY),
      ),
    };
  });
  const top = productFigures(ctx, today)
    .sort((a, b) => b.quantitySold - a.quantitySold)
    .slice(0, 5)
    .map((entry) => ({
      name: entry.name,
      quantity: entry.quantitySold,
      base_unit: entry.baseUnit,
    }));
  const recent = [...today]
    .sort((a, b) => time(b) - time(a))
    .slice(0, 5)
    .map((order) => ({
      id: order.id,
      local_id: order.local_id,
      status_name: statusName(ctx, order.status_id),
      total_amount: order.total_amount,
    }));
  const byMethod = new Map<
    string,
    { amount_ars: number; currencies: Map<string, { amount: number; amount_ars: number }> }
  >();
  for (const payment of paymentsOf(ctx, today)) {
    const entry = byMethod.get(methodName(ctx, payment)) ?? {
      amount_ars: 0,
      currencies: new Map(),
    };
    entry.amount_ars += inPesos(payment);
    const currency = entry.currencies.get(currencyName(ctx, payment)) ?? {
      amount: 0,
      amount_ars: 0,
    };
    currency.amount += Number(payment.amount);
    currency.amount_ars += inPesos(payment);
    entry.currencies.set(currencyName(ctx, payment), currency);
    byMethod.set(methodName(ctx, payment), entry);
  }
  return {
    kpis: {
      orders: today.length,
      orders_change: percentChange(today.length, yesterday.length),
      ticket_avg: ticket(today),
      ticket_change: percentChange(ticket(today), ticket(yesterday)),
    },
    chart_data: chart,
    top_products: top,
    recent_orders: recent,
    payment_distribution: [...byMethod].map(([method, entry]) => ({
      method,
      amount_ars: entry.amount_ars,
      currencies: [...entry.currencies].map(([currency, figures]) => ({ currency, ...figures })),
    })),
  };
}

function profit(args: Row, ctx: RpcContext) {
  const p = period(ctx, args);
  const orders = periodOrders(ctx, p);
  const revenue = orders.reduce((sum, order) => sum + Number(order.total_amount), 0);
  const cogs = topLines(ctx, orders).reduce((sum, line) => sum + lineCost(ctx, line), 0);
  const days = new Map<string, { revenue: number; profit: number }>();
  for (const order of [...orders].sort((a, b) => time(a) - time(b))) {
    const date = String(order.created_at).slice(0, 10);
    const entry = days.get(date) ?? { revenue: 0, profit: 0 };
    const cost = topLines(ctx, [order]).reduce((sum, line) => sum + lineCost(ctx, line), 0);
    entry.revenue += Number(order.total_amount);
    entry.profit += Number(order.total_amount) - cost;
    days.set(date, entry);
  }
  const methods = new Map<string, number>();
  for (const payment of paymentsOf(ctx, orders)) {
    methods.set(
      methodName(ctx, payment),
      (methods.get(methodName(ctx, payment)) ?? 0) + inPesos(payment),
    );
  }
  return {
    kpis: {
      gross_revenue: revenue,
      total_cogs: cogs,
      net_profit: revenue - cogs,
      profit_margin: margin(revenue, revenue - cogs),
      total_orders: orders.length,
      average_ticket: orders.length === 0 ? 0 : Math.round(revenue / orders.length),
    },
    profit_trend: [...days].map(([date, entry]) => ({ date, ...entry })),
    payment_distribution: [...methods].map(([method, amount]) => ({ method, amount })),
  };
}

const SIX = [
  "p_business_id",
  "p_start_date",
  "p_end_date",
  "p_branch_id",
  "p_shop_id",
  "p_terminal_id",
];
const OPTIONAL_FILTERS = SIX.slice(1);

export const reportFunctions: Record<string, RpcFunction> = {
  get_dashboard_summary: {
    level: "operator",
    params: ["p_business_id", "p_date", "p_start_time"],
    optional: ["p_start_time"],
    run: dashboard,
  },
  get_profit_report: {
    level: "operator",
    params: SIX.slice(0, 4),
    optional: OPTIONAL_FILTERS.slice(0, 3),
    run: profit,
  },
  get_catalog_kpis: {
    level: "operator",
    params: SIX,
    optional: OPTIONAL_FILTERS,
    run: (args, ctx) => {
      const p = period(ctx, args);
      const orders = periodOrders(ctx, p);
      const figures = productFigures(ctx, orders);
      const units = figures.reduce(
        (sum, entry) => sum + (entry.baseUnit === "UNIT" ? entry.quantitySold : 1),
        0,
      );
      const revenue = figures.reduce((sum, entry) => sum + entry.grossRevenue, 0);
      const net = figures.reduce((sum, entry) => sum + entry.netProfit, 0);
      return {
        activeCatalogCount: figures.length,
        totalActiveItems: rows(ctx, "Item").filter(
          (item) => item.business_id === p.businessId && item.is_active === true,
        ).length,
        averageUPT: orders.length === 0 ? 0 : round2(units / orders.length),
        globalMargin: margin(revenue, net),
      };
    },
  },
  get_catalog_categories_distribution: {
    level: "operator",
    params: SIX,
    optional: OPTIONAL_FILTERS,
    run: (args, ctx) => {
      const totals = new Map<string, number>();
      for (const entry of productFigures(ctx, periodOrders(ctx, period(ctx, args)))) {
        const name = String(entry.category ?? "Sin categoría");
        totals.set(name, (totals.get(name) ?? 0) + entry.grossRevenue);
      }
      return [...totals]
        .map(([name, value]) => ({ name, value }))
        .sort((a, b) => b.value - a.value);
    },
  },
  get_catalog_top_products: {
    level: "operator",
    params: [...SIX, "p_sort_column", "p_sort_direction", "p_page", "p_page_size", "p_search"],
    optional: [
      ...OPTIONAL_FILTERS,
      "p_sort_column",
      "p_sort_direction",
      "p_page",
      "p_page_size",
      "p_search",
    ],
    run: (args, ctx) => {
      const ranked = productFigures(ctx, periodOrders(ctx, period(ctx, args)))
        .map((entry) => ({ ...entry, margin: margin(entry.grossRevenue, entry.netProfit) }))
        .sort((a, b) => b.grossRevenue - a.grossRevenue)
        .map((entry, index) => ({ ...entry, global_rank: index + 1 }));
      const search = String(args.p_search ?? "")
        .trim()
        .toLowerCase();
      const column = String(args.p_sort_column ?? "grossRevenue") as
        "quantitySold" | "grossRevenue" | "netProfit" | "margin";
      const direction = args.p_sort_direction === "asc" ? 1 : -1;
      const found = ranked
        .filter((entry) => !search || String(entry.name).toLowerCase().includes(search))
        .sort((a, b) => direction * (Number(a[column] ?? 0) - Number(b[column] ?? 0)));
      const size = Math.max(1, Number(args.p_page_size ?? 10));
      const page = Math.max(1, Number(args.p_page ?? 1));
      return {
        totalCount: found.length,
        items: found.slice((page - 1) * size, page * size).map((entry) => ({
          id: entry.id,
          name: entry.name,
          category: entry.category,
          quantitySold: entry.quantitySold,
          baseUnit: entry.baseUnit,
          grossRevenue: entry.grossRevenue,
          netProfit: entry.netProfit,
          margin: entry.margin,
          allow_open_price: entry.allow_open_price,
          global_rank: entry.global_rank,
        })),
      };
    },
  },
  get_catalog_product_details: {
    level: "operator",
    params: ["p_business_id", "p_item_id", ...OPTIONAL_FILTERS],
    optional: OPTIONAL_FILTERS,
    run: (args, ctx) => {
      const orders = periodOrders(ctx, period(ctx, args));
      const itemId = toNumber(args.p_item_id);
      const lines = topLines(ctx, orders).filter((line) => line.item_id === itemId);
      const orderIds = new Set(lines.map((line) => line.order_id));
      const revenue = lines.reduce((sum, line) => sum + Number(line.total_price), 0);
      const net = revenue - lines.reduce((sum, line) => sum + lineCost(ctx, line), 0);
      const quantity = lines.reduce((sum, line) => sum + Number(line.quantity), 0);
      const together = new Map<string, Set<unknown>>();
      for (const line of topLines(
        ctx,
        orders.filter((order) => orderIds.has(order.id)),
      )) {
        if (line.item_id === itemId) continue;
        const seen = together.get(String(line.name_at_order)) ?? new Set();
        seen.add(line.order_id);
        together.set(String(line.name_at_order), seen);
      }
      const weekdays = ["domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"];
      const perDay = weekdays.map(() => ({ quantity: 0, days: new Set<string>() }));
      for (const line of lines) {
        const order = orders.find((candidate) => candidate.id === line.order_id);
        const day = order && perDay[new Date(time(order)).getDay()];
        if (!order || !day) continue;
        day.quantity += Number(line.quantity);
        day.days.add(String(order.created_at).slice(0, 10));
      }
      return {
        totalOrders: orderIds.size,
        margin: margin(revenue, net),
        avgQtyPerOrder: orderIds.size === 0 ? 0 : round2(quantity / orderIds.size),
        avgProfitPerOrder: orderIds.size === 0 ? 0 : Math.round(net / orderIds.size),
        frequentAssociations: [...together]
          .map(([name, seen]) => ({
            name,
            percentage: Math.round((seen.size / orderIds.size) * 100),
          }))
          .sort((a, b) => b.percentage - a.percentage)
          .slice(0, 5),
        salesTrend: perDay.map((day, index) => ({
          dayOfWeek: weekdays[index],
          avgQuantitySold: day.days.size === 0 ? 0 : round2(day.quantity / day.days.size),
        })),
      };
    },
  },
};
