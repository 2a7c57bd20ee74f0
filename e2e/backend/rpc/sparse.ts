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
  const component = line.parent_item_id !== null && line.parent_item_id !== undefined;
  return {
    ...leaving(line, {
      quantity: (value) => value === 1,
      total_price: (value) => value === computed,
      name_at_order: isNull,
      note: isNull,
    }),
    // A combo's component is shown by its quantity and name alone: its price is not sent.
    ...(component && { price_at_order: null }),
    modifiers: orNull(line.modifiers),
    // A line not yet at the kitchen says so with a null.
    metadata: { print_status: null, ...record(line.metadata) },
  };
}

/** What the metadata says nothing of comes as null: the print state and the sale's context. */
function orderMetadata(metadata: Row): Row {
  const printStatus = record(metadata.printStatus);
  return {
    ...metadata,
    printStatus: {
      ...printStatus,
      comandaStatus: [undefined, "UNPRINTED"].includes(printStatus.comandaStatus as string)
        ? null
        : printStatus.comandaStatus,
    },
    posContext: {
      tableId: null,
      dinersCount: null,
      customerNameAdhoc: null,
      ...record(metadata.posContext),
    },
  };
}

/** A delivery kept without a street (a pickup) comes without an address. */
const orderDelivery = (delivery: Row): Row =>
  record(delivery.address).street_name === null ? { ...delivery, address: null } : delivery;

function orderDetail(detail: Row): Row {
  return {
    ...leaving(detail, {
      status: isPending,
      customer: isNull,
      owner: isNull,
      // Without deliveries the client takes the subtotal as the total.
      subtotal_amount: (value) => value === detail.total_amount,
      // No discount is no key at all; no surcharge, a null.
      discount_total: isZero,
    }),
    surcharge_total: detail.surcharge_total === 0 ? null : detail.surcharge_total,
    payments: orNull(
      (detail.payments as Row[]).map((payment) =>
        leaving(payment, { exchange_rate: (value) => value === 1 }),
      ),
    ),
    deliveries: orNull((detail.deliveries as Row[]).map(orderDelivery)),
    bookings: orNull(detail.bookings),
    // What the order's tickets fall back from comes empty: the business without its name (the
    // receipt then prints "Negocio") and the shop without its branch (a job queued from the
    // order then goes under the terminal's branch).
    business: detail.business && { ...record(detail.business), name: null },
    shop: detail.shop && { ...record(detail.shop), branch_id: null },
    print_jobs: orNull(detail.print_jobs),
    metadata: orderMetadata(record(detail.metadata)),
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

/**
 * A job that names no lines (or a receipt, which prints them all) says nothing of them, and one
 * that is no reprint says nothing of that either: read back, or echoed by its insert.
 */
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
  PosShiftBalance: emptyBalance,
  OrderPayment: (link) =>
    link.payment
      ? { ...link, payment: nullsFor({ exchange_rate: 1 })(record(link.payment)) }
      : link,
};

/**
 * The rows of a table read, or those a write returns (a list, or the one row asked for), as the
 * sparse backend gives them.
 */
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

const yesterdayAt = (hours: number, minutes = 0) => {
  const day = new Date();
  day.setDate(day.getDate() - 1);
  day.setHours(hours, minutes, 0, 0);
  return day.toISOString();
};

const idOf = (db: Database, table: string, name: string) =>
  db.read(table).find((row) => row.name === name)?.id;

/**
 * An order taken by phone on Caja 2 yesterday, in a shift of its own: it has no number, is
 * delivered to a street whose number is kept as a number, has a booking without a period and a
 * breakfast combo. The shift was opened and closed by the cashier; the order was taken by the
 * administrator, who did nothing else in it. Returns the shift.
 */
function phoneOrder(db: Database): Row {
  const [cashier, admin] = ["Carlos Cajero", "Ana Administradora"].map((name) =>
    idOf(db, "PosOperator", name),
  );
  const completed = idOf(db, "Status", "COMPLETED");
  const shift = db.insert("PosShift", {
    terminal_id: 2,
    opened_by_operator_id: cashier,
    closed_by_operator_id: cashier,
    status: "CLOSED",
    opened_at: yesterdayAt(12),
    closed_at: yesterdayAt(15),
  });
  db.insert("PosShiftBalance", {
    shift_id: shift.id,
    currency_id: 1,
    opening_amount: 0,
    expected_amount: 400000,
    counted_amount: 400000,
    variance: 0,
  });
  const order = db.insert("Order", {
    business_id: 1,
    branch_id: 1,
    shop_id: 1,
    terminal_id: 2,
    operator_id: admin,
    shift_id: shift.id,
    status_id: completed,
    local_id: null,
    customer_note: "Tocar timbre",
    total_amount: 400000,
    paid_amount: 400000,
    subtotal_amount: 350000,
    created_at: yesterdayAt(13, 10),
  });
  const combo = db.insert("OrderItem", {
    order_id: order.id,
    item_id: idOf(db, "Item", "Combo Desayuno"),
    quantity: 1,
    name_at_order: "Combo Desayuno",
    price_at_order: 350000,
    total_price: 350000,
  });
  for (const [name, quantity] of [
    ["Café", 1],
    ["Medialuna", 2],
  ] as const) {
    db.insert("OrderItem", {
      order_id: order.id,
      item_id: idOf(db, "Item", name),
      parent_item_id: combo.id,
      quantity,
      name_at_order: name,
    });
  }
  const payment = db.insert("Payment", {
    business_id: 1,
    amount: 400000,
    method_id: idOf(db, "PaymentMethod", "CASH"),
    status_id: completed,
    shift_id: shift.id,
    created_at: yesterdayAt(13, 10),
  });
  db.insert("OrderPayment", { order_id: order.id, payment_id: payment.id });
  db.insert("OrderDelivery", {
    order_id: order.id,
    logistic: "DELIVERY",
    price: 50000,
    street_name: "Av. Siempre Viva",
    street_number: 742,
    apartment: "3B",
  });
  db.insert("OrderBooking", { order_id: order.id, period: null });
  return shift;
}

/**
 * A breakfast picked up at the counter later in the phone order's shift, paid by card: its shop
 * numbered it with a text, its pickup has no price, and its coffee's milk was kept without the
 * option's name.
 */
function pickupOrder(db: Database, shift: Row): void {
  const cashier = idOf(db, "PosOperator", "Carlos Cajero");
  const completed = idOf(db, "Status", "COMPLETED");
  const order = db.insert("Order", {
    business_id: 1,
    branch_id: 1,
    shop_id: 1,
    terminal_id: 2,
    operator_id: cashier,
    shift_id: shift.id,
    status_id: completed,
    local_id: "A-17",
    total_amount: 350000,
    paid_amount: 350000,
    subtotal_amount: 350000,
    created_at: yesterdayAt(14, 20),
  });
  const coffee = db.insert("OrderItem", {
    order_id: order.id,
    item_id: idOf(db, "Item", "Café"),
    quantity: 1,
    name_at_order: "Café",
    price_at_order: 230000,
    total_price: 230000,
  });
  db.insert("OrderItemModifier", {
    order_item_id: coffee.id,
    group_name: "Leche",
    option_name: null,
    price_delta: 30000,
  });
  db.insert("OrderItem", {
    order_id: order.id,
    item_id: idOf(db, "Item", "Medialuna"),
    quantity: 2,
    name_at_order: "Medialuna",
    price_at_order: 60000,
    total_price: 120000,
  });
  const payment = db.insert("Payment", {
    business_id: 1,
    amount: 350000,
    method_id: idOf(db, "PaymentMethod", "DEBIT_CARD"),
    status_id: completed,
    shift_id: shift.id,
    created_at: yesterdayAt(14, 20),
  });
  db.insert("OrderPayment", { order_id: order.id, payment_id: payment.id });
  db.insert("OrderDelivery", { order_id: order.id, logistic: "PICKUP", price: null });
}

/**
 * The demo data's sparse rows: the open-price item has no price at all, and two orders of one
 * shift come in every lean form an order may take (see `phoneOrder` and `pickupOrder`).
 */
export function sparseSeed(db: Database): void {
  const open = db.read("Item").find((row) => row.allow_open_price === true);
  if (open) db.update("Item", open, { price: null });
  pickupOrder(db, phoneOrder(db));
}
