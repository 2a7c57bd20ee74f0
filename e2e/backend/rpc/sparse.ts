import type { Database } from "../dialect/database";
import type { Row } from "../dialect/schema";
import { lineTotal } from "./helpers";

// A real backend answers in the leanest form its functions allow: an aggregate over no rows
// is null, a key whose value the client reads with a fallback may be missing, a status may
// come as the list the join built; and its table reads send null in a column whose value the
// client reads with a fallback. The sparse mode answers that way, so the client is tested
// against those forms and not only against the full ones.

type Form = (answer: unknown) => unknown;

const record = (value: unknown): Row => (value ?? {}) as Row;
const orNull = (value: unknown) => (Array.isArray(value) && value.length === 0 ? null : value);

/** The row without the keys whose value is what the client falls back to anyway. */
function leaving(row: Row, dropped: Record<string, (value: unknown) => boolean>): Row {
  return Object.fromEntries(
    Object.entries(row).filter(([key, value]) => !(dropped[key]?.(value) ?? false)),
  );
}

const isNull = (value: unknown) => value === null;
const isZero = (value: unknown) => value === 0;
const isPending = (value: unknown) => record(value).name === "PENDING";

/** Figures that read as 0 when missing come as null when they are 0. */
const zerosAsNull = (row: Row) =>
  Object.fromEntries(Object.entries(row).map(([key, value]) => [key, value === 0 ? null : value]));

function orderListRow(row: Row): Row {
  const sparse = leaving(row, {
    status: isPending,
    customer: isNull,
    totalAmount: isZero,
    createdAt: isNull,
    shopId: isNull,
    terminalId: isNull,
  });
  return "status" in sparse ? { ...sparse, status: [sparse.status] } : sparse;
}

function orderLine(line: Row): Row {
  const computed = lineTotal(
    Number(line.price_at_order),
    Number(line.quantity),
    record(line.item).base_unit,
  );
  return {
    ...leaving(line, {
      quantity: (value) => value === 1,
      total_price: (value) => value === computed,
      name_at_order: isNull,
      note: isNull,
    }),
    modifiers: orNull(line.modifiers),
  };
}

function orderDetail(detail: Row): Row {
  const metadata = record(detail.metadata);
  const printStatus = leaving(record(metadata.printStatus), {
    comandaStatus: (value) => value === "UNPRINTED",
  });
  return {
    ...leaving(detail, {
      status: isPending,
      customer: isNull,
      owner: isNull,
      // Without deliveries the client takes the subtotal as the total.
      subtotal_amount: (value) => value === detail.total_amount,
    }),
    payments: orNull(
      (detail.payments as Row[]).map((payment) =>
        leaving(payment, { exchange_rate: (value) => value === 1 }),
      ),
    ),
    deliveries: orNull(detail.deliveries),
    bookings: orNull(detail.bookings),
    print_jobs: orNull(detail.print_jobs),
    metadata: { ...metadata, printStatus },
    items: (detail.items as Row[]).map(orderLine),
  };
}

export const sparseForms: Record<string, Form> = {
  list_orders_v2: (answer) => {
    const page = record(answer);
    const rows = page.data as Row[];
    return rows.length === 0 ? null : { ...page, data: rows.map(orderListRow) };
  },
  get_order_by_id: (answer) => (answer === null ? null : orderDetail(record(answer))),
  // The close's result is the function's own business; the client does not read it.
  close_pos_shift: () => null,
  get_dashboard_summary: (answer) => {
    const summary = record(answer);
    const kpis = record(summary.kpis);
    return {
      ...summary,
      kpis: {
        ...kpis,
        orders: kpis.orders === 0 ? null : kpis.orders,
        ticket_avg: kpis.orders === 0 ? null : kpis.ticket_avg,
      },
      top_products: orNull(summary.top_products),
      recent_orders: orNull(summary.recent_orders),
      payment_distribution: orNull(summary.payment_distribution),
    };
  },
  get_profit_report: (answer) => {
    const report = record(answer);
    return {
      ...report,
      profit_trend: orNull(report.profit_trend),
      payment_distribution: orNull(report.payment_distribution),
    };
  },
  get_catalog_kpis: (answer) => zerosAsNull(record(answer)),
  get_catalog_top_products: (answer) => {
    const page = record(answer);
    return {
      ...page,
      items: orNull(
        (page.items as Row[]).map((item) =>
          item.allow_open_price === true ? { ...item, margin: null } : item,
        ),
      ),
    };
  },
  get_catalog_product_details: (answer) => {
    const details = record(answer);
    return {
      ...zerosAsNull(details),
      frequentAssociations: orNull(details.frequentAssociations),
      salesTrend: (details.salesTrend as Row[]).map(zerosAsNull),
    };
  },
};

// A table read answers every column it selects, so its leanest form sends null where the
// client reads a fallback: the columns below, when they hold the value the client falls back
// to, come as null.
const nullWhenFallback: Record<string, Record<string, unknown>> = {
  Item: { allow_open_price: false, is_active: true },
  ItemCategory: { is_active: true },
  PriceList: { is_default: false },
  GlobalItem: { is_active: true },
  BranchItem: { allow_negative_stock: false, is_active: true },
  Branch: { is_active: true },
  PosCashMovement: { currency_id: 1 },
};

const nullsFor = (fallbacks: Record<string, unknown>) => (row: Row) =>
  Object.fromEntries(
    Object.entries(row).map(([key, value]) => [
      key,
      Object.hasOwn(fallbacks, key) && fallbacks[key] === value ? null : value,
    ]),
  );

/** A balance amount of 0 is left empty, as a count not yet made is. */
const emptyBalance = nullsFor({
  opening_amount: 0,
  expected_amount: 0,
  counted_amount: 0,
  variance: 0,
});

/** A job that names no lines (or a receipt, which prints them all) says nothing of them. */
function printJobMetadata(job: Row): unknown {
  const metadata = leaving(record(job.job_metadata), {
    item_ids: (ids) =>
      job.job_type === "CUSTOMER_RECEIPT" || (Array.isArray(ids) && ids.length === 0),
    is_reprint: (value) => value === false,
  });
  return Object.keys(metadata).length === 0 ? null : metadata;
}

const rowForms: Record<string, (row: Row) => Row> = {
  ...Object.fromEntries(
    Object.entries(nullWhenFallback).map(([table, fallbacks]) => [table, nullsFor(fallbacks)]),
  ),
  OrderPrintJob: (job) =>
    "job_metadata" in job ? { ...job, job_metadata: printJobMetadata(job) } : job,
  PosShift: (shift) =>
    Array.isArray(shift.balances)
      ? { ...shift, balances: (shift.balances as Row[]).map(emptyBalance) }
      : shift,
  OrderPayment: (link) =>
    link.payment
      ? { ...link, payment: nullsFor({ exchange_rate: 1 })(record(link.payment)) }
      : link,
};

/** The rows of a table read (a list, or the one row asked for) as the sparse backend gives them. */
export function sparseRead(table: string, body: unknown): unknown {
  const form = Object.hasOwn(rowForms, table) ? rowForms[table] : undefined;
  if (!form || body === null || typeof body !== "object") return body;
  return Array.isArray(body) ? (body as Row[]).map(form) : form(body as Row);
}

/** The answer of a function as the sparse backend gives it. */
export function sparseAnswer(name: string, answer: unknown): unknown {
  const form = Object.hasOwn(sparseForms, name) ? sparseForms[name] : undefined;
  return form ? form(answer) : answer;
}

/** The demo data's sparse rows: the open-price item has no price at all. */
export function sparseSeed(db: Database): void {
  const open = db.read("Item").find((row) => row.allow_open_price === true);
  if (open) db.update("Item", open, { price: null });
}
