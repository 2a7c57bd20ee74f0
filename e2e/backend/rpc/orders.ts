import { businessOf } from "../access";
import type { Database } from "../dialect/database";
import { ApiError } from "../dialect/errors";
import type { Row } from "../dialect/schema";
import {
  byId,
  lineTotal,
  list,
  raise,
  requireBusiness,
  requireId,
  rows,
  statusId,
  statusName,
  toNumber,
} from "./helpers";
import { asSaleRefusal, moveStock, type StockLine } from "./inventory";
import type { RpcContext, RpcFunction } from "./registry";
import { refreshExpectedCash } from "./shifts";

interface PaymentInput {
  method: string;
  currencyId: number;
  amount: number;
  rate: number;
}

const CLOSED_STATUSES = ["CANCELLED", "COMPLETED"];

function requireOrder(ctx: RpcContext, orderId: unknown): Row {
  const order = byId(ctx, "Order", requireId(orderId, "Orden"));
  if (!order || !ctx.access.visible("Order", order)) throw raise("Orden no encontrada");
  return order;
}

function paymentInputs(value: unknown): PaymentInput[] {
  return list(value).map((entry) => {
    const payment = entry as Row;
    const amount = Number(payment.amount);
    const rate =
      payment.exchange_rate === null || payment.exchange_rate === undefined
        ? 1
        : Number(payment.exchange_rate);
    if (!Number.isInteger(amount) || amount < 0) throw raise("Monto de pago inválido");
    if (!(rate > 0)) throw raise("Tipo de cambio inválido");
    return {
      method: String(payment.method),
      currencyId: toNumber(payment.currency_id) ?? 1,
      amount,
      rate,
    };
  });
}

const inPesos = (payments: PaymentInput[]) =>
  payments.reduce((sum, p) => sum + Math.round(p.amount * p.rate), 0);

/** Records the payments of an order and returns what they add to its paid amount in pesos. */
function recordPayments(
  ctx: RpcContext,
  order: Row,
  payments: PaymentInput[],
  shiftId: number | null,
): number {
  const completed = statusId(ctx, "COMPLETED");
  for (const payment of payments) {
    const method = rows(ctx, "PaymentMethod").find(
      (row) => row.name === payment.method && row.name !== "CUSTOM",
    );
    if (!method) throw raise(`Método de pago inválido: ${payment.method}`);
    if (!byId(ctx, "SupportedCurrencies", payment.currencyId)) throw raise("Moneda inválida");
    if (payment.amount === 0) continue;
    const row = ctx.db.insert("Payment", {
      business_id: order.business_id,
      amount: payment.amount,
      exchange_rate: payment.rate,
      currency_id: payment.currencyId,
      method_id: method.id,
      status_id: completed,
      shift_id: shiftId,
      created_at: ctx.now(),
    });
    ctx.db.insert("OrderPayment", { order_id: order.id, payment_id: row.id });
  }
  return inPesos(payments);
}

function sellableItem(ctx: RpcContext, entry: Row, businessId: number, shopId: number): Row {
  const link = (item: Row) => {
    if (!rows(ctx, "ShopItem").some((row) => row.item_id === item.id && row.shop_id === shopId)) {
      ctx.db.insert("ShopItem", { item_id: item.id, shop_id: shopId });
    }
    return item;
  };
  const productKind = rows(ctx, "ItemKind").find((row) => row.name === "PRODUCT")?.id ?? null;
  if (entry.is_global === true) {
    const global = byId(ctx, "GlobalItem", entry.global_item_id);
    if (!global || global.is_active !== true) throw raise(`ITEM_INVALID: ${String(entry.name)}`);
    const known = rows(ctx, "Item").find(
      (row) => row.business_id === businessId && row.global_item_id === global.id,
    );
    return link(
      known ??
        ctx.db.insert("Item", {
          business_id: businessId,
          kind_id: productKind,
          name: String(entry.name ?? global.name),
          price: Number(entry.price),
          base_unit: entry.base_unit ?? global.default_pos_unit,
          barcode: global.barcode,
          global_item_id: global.id,
          created_at: ctx.now(),
        }),
    );
  }
  if (entry.is_new_local === true) {
    const barcode =
      typeof entry.barcode === "string" && entry.barcode !== "" ? entry.barcode : null;
    const known =
      barcode &&
      rows(ctx, "Item").find((row) => row.business_id === businessId && row.barcode === barcode);
    return link(
      known ||
        ctx.db.insert("Item", {
          business_id: businessId,
          kind_id: productKind,
          name: String(entry.name),
          price: Number(entry.price),
          base_unit: entry.base_unit ?? "UNIT",
          barcode,
          created_at: ctx.now(),
        }),
    );
  }
  const item = byId(ctx, "Item", entry.id);
  const sold =
    item && rows(ctx, "ShopItem").some((row) => row.item_id === item.id && row.shop_id === shopId);
  if (!item || item.business_id !== businessId || item.is_active !== true || !sold) {
    throw raise(`ITEM_INVALID: ${String(entry.name ?? entry.id)}`);
  }
  return item;
}

/** The chosen options of a line, each checked to belong to a group of the item. */
function chosenOptions(ctx: RpcContext, item: Row, entry: Row): { option: Row; group: Row }[] {
  const groupIds = new Set(
    rows(ctx, "ItemVariantGroup")
      .filter((row) => row.item_id === item.id)
      .map((row) => row.group_id),
  );
  rows(ctx, "VariantGroup").forEach(
    (row) => row.custom_item_id === item.id && groupIds.add(row.id),
  );
  return list(entry.modifier_option_ids).map((optionId) => {
    const option = byId(ctx, "VariantOption", optionId);
    const group = option && byId(ctx, "VariantGroup", option.group_id);
    if (!option || !group || option.is_active !== true || !groupIds.has(group.id)) {
      throw raise(`ITEM_INVALID: ${String(item.name)}`);
    }
    return { option, group };
  });
}

export function nextLocalId(db: Database, businessId: number): number {
  // A loop, not Math.max(...ids): spreading a long list overflows the call stack. An order
  // numbered with a text ("A-17") is outside the terminals' count.
  let highest = 1000;
  for (const row of db.read("Order")) {
    if (row.business_id === businessId && typeof row.local_id === "number")
      highest = Math.max(highest, row.local_id);
  }
  return highest + 1;
}

/** Keeps the order's kitchen print state in step with its lines' print marks. */
export function refreshComandaStatus(db: Database, orderId: unknown): void {
  const order = db.read("Order").find((row) => row.id === orderId);
  if (!order) return;
  const lines = db
    .read("OrderItem")
    .filter((row) => row.order_id === orderId && row.parent_item_id === null);
  const printed = lines.filter(
    (row) => (row.metadata as Row | null)?.print_status === "PRINTED",
  ).length;
  const status = printed === 0 ? "UNPRINTED" : printed === lines.length ? "PRINTED" : "PARTIAL";
  const metadata = (order.metadata as Row | null) ?? {};
  const printStatus = {
    ...((metadata.printStatus as Row | undefined) ?? {}),
    comandaStatus: status,
  };
  db.update("Order", order, { metadata: { ...metadata, printStatus } });
}

/** A printed kitchen ticket marks the lines it carried; a printed receipt marks the order. */
export function onPrintJobWritten(db: Database, job: Row): void {
  if (job.status !== "PRINTED") return;
  const order = db.read("Order").find((row) => row.id === job.order_id);
  if (!order) return;
  if (job.job_type === "COMANDA") {
    const wanted = list((job.job_metadata as Row | null)?.item_ids).map(Number);
    for (const line of db
      .read("OrderItem")
      .filter((row) => row.order_id === order.id && row.parent_item_id === null)) {
      if (wanted.length > 0 && !wanted.includes(Number(line.id))) continue;
      const metadata = (line.metadata as Row | null) ?? {};
      if (metadata.print_status !== "PRINTED") {
        db.update("OrderItem", line, { metadata: { ...metadata, print_status: "PRINTED" } });
      }
    }
    refreshComandaStatus(db, order.id);
  } else {
    const metadata = (order.metadata as Row | null) ?? {};
    const printStatus = {
      ...((metadata.printStatus as Row | undefined) ?? {}),
      receiptStatus: "PRINTED",
    };
    db.update("Order", order, { metadata: { ...metadata, printStatus } });
  }
}

/** Puts back the stock that an order's sales took out. */
function returnStock(ctx: RpcContext, order: Row): void {
  const note = `Venta #${String(order.local_id)}`;
  const sales = rows(ctx, "StockTransaction").filter(
    (row) => row.type === "SALE" && row.branch_id === order.branch_id && row.note === note,
  );
  const lines: StockLine[] = [];
  for (const sale of sales) {
    for (const movement of rows(ctx, "StockMovement").filter(
      (row) => row.transaction_id === sale.id,
    )) {
      lines.push({ itemId: Number(movement.item_id), quantity: -Number(movement.quantity) });
    }
  }
  if (lines.length > 0) {
    moveStock(ctx, {
      branchId: Number(order.branch_id),
      type: "RETURN",
      note: `Cancelación #${String(order.local_id)}`,
      operatorId: toNumber(order.operator_id),
      userId: null,
      lines,
    });
  }
}

function cancel(
  ctx: RpcContext,
  order: Row,
  operatorId: number | null,
  reason: string | null,
): void {
  const cancelled = statusId(ctx, "CANCELLED");
  returnStock(ctx, order);
  for (const link of rows(ctx, "OrderPayment").filter((row) => row.order_id === order.id)) {
    const payment = byId(ctx, "Payment", link.payment_id);
    if (payment) ctx.db.update("Payment", payment, { status_id: cancelled });
  }
  const metadata = (order.metadata as Row | null) ?? {};
  ctx.db.update("Order", order, {
    status_id: cancelled,
    cancel_reason: reason,
    updated_at: ctx.now(),
    metadata: { ...metadata, cancelledBy: operatorId },
  });
  if (order.shift_id !== null) refreshExpectedCash(ctx.db, Number(order.shift_id));
}

// The sale each recorded attempt id was sent with, kept beside the tables as the database's
// unique index on the id keeps the id: a repeat of the same sale is told from another cart sent
// under the same id.
const salesOfAttempts = new WeakMap<Database, Map<string, string>>();

const attemptIdOf = (params: Row) =>
  ((params.metadata as Row | undefined)?.posContext as Row | undefined)?.checkoutAttemptId;

// The order a charge with this attempt id already recorded. A repeat of the charge (its answer
// lost, the terminal unsure) is answered with it and records nothing; another cart under the
// same id is refused as the unique index refuses a second row with it. An order added to holds
// the id of the latest charge that added to it; the terminal knows which of its items it held.
function chargeRecorded(ctx: RpcContext, businessId: number, params: Row, sale: string) {
  const attemptId = attemptIdOf(params);
  if (typeof attemptId !== "string" || attemptId === "") return undefined;
  const order = rows(ctx, "Order").find(
    (row) =>
      row.business_id === businessId &&
      ((row.metadata as Row | null)?.posContext as Row | undefined)?.checkoutAttemptId ===
        attemptId,
  );
  if (!order) return undefined;
  if (salesOfAttempts.get(ctx.db)?.get(attemptId) !== sale) {
    throw new ApiError(
      409,
      "23505",
      'duplicate key value violates unique constraint "Order_checkout_attempt_id_key"',
      `Key (checkout_attempt_id)=(${attemptId}) already exists.`,
    );
  }
  return {
    orderId: order.id,
    localId: order.local_id,
    items: rows(ctx, "OrderItem")
      .filter((row) => row.order_id === order.id)
      .map((row) => structuredClone(row)),
  };
}

function dispatch(args: Row, ctx: RpcContext) {
  const params = (args.p_params ?? {}) as Row;
  const modules = (args.p_modules ?? {}) as Row;
  const businessId = requireBusiness(ctx, params.businessId);
  const sale = JSON.stringify([params, modules]);
  const recorded = chargeRecorded(ctx, businessId, params, sale);
  if (recorded) return [recorded];
  const shop = byId(ctx, "Shop", params.shopId);
  if (!shop || !ctx.access.visible("Shop", shop)) throw raise("Canal de venta no encontrado");
  const shopId = Number(shop.id);
  const shiftId = toNumber(params.shiftId);
  if (shiftId !== null) {
    const shift = byId(ctx, "PosShift", shiftId);
    if (!shift || !ctx.access.visible("PosShift", shift) || shift.status !== "OPEN") {
      throw raise("El turno de caja indicado no está abierto");
    }
  }
  const priceListId = toNumber(params.priceListId);
  const entries = Object.values((params.items ?? {}) as Record<string, Row>);
  if (entries.length === 0) throw raise("La orden no tiene artículos");

  const lines = entries.map((entry) => {
    const quantity = Number(entry.quantity);
    if (!(quantity > 0)) throw raise(`ITEM_INVALID: ${String(entry.name)}`);
    const item = sellableItem(ctx, entry, businessId, shopId);
    const options = chosenOptions(ctx, item, entry);
    const price = Number(entry.price);
    const ghost = entry.is_global === true || entry.is_new_local === true;
    if (!ghost && item.allow_open_price !== true) {
      const listPrice = rows(ctx, "ItemPriceList").find(
        (row) => row.item_id === item.id && row.price_list_id === priceListId,
      );
      const base = listPrice ? Number(listPrice.price_cents) : Number(item.price);
      const deltas = options.reduce(
        (sum, { option, group }) =>
          sum + (group.affects_price === true ? Number(option.price_delta) : 0),
        0,
      );
      if (price !== base + deltas) throw raise(`PRICE_MISMATCH: ${String(item.name)}`);
    } else if (!(price >= 0)) {
      throw raise(`PRICE_MISMATCH: ${String(item.name)}`);
    }
    return {
      entry,
      item,
      options,
      quantity,
      price,
      total: lineTotal(price, quantity, item.base_unit),
    };
  });

  const subtotal = lines.reduce((sum, line) => sum + line.total, 0);
  const discount = Number(params.discountTotal ?? 0);
  const surcharge = Number(params.surchargeTotal ?? 0);
  const total = Math.max(0, subtotal - discount + surcharge);
  if (Number(params.totalAmount) !== total) {
    throw raise(
      `PRICE_MISMATCH: el total enviado (${String(params.totalAmount)}) no coincide con el calculado (${total})`,
    );
  }
  const payments = Array.isArray(params.payments)
    ? paymentInputs(params.payments)
    : [{ method: String(params.paymentMethod ?? "CASH"), currencyId: 1, amount: total, rate: 1 }];
  const paid = inPesos(payments);
  if (paid > total) throw raise("La suma de los pagos no puede superar el monto total");

  const table = (modules.TABLE_MANAGEMENT ?? null) as Row | null;
  const tableRow = table ? byId(ctx, "Module_RestaurantTable", table.tableId) : undefined;
  if (
    table &&
    (!tableRow ||
      !ctx.access.visible("Module_RestaurantTable", tableRow) ||
      tableRow.is_active !== true)
  ) {
    throw raise("Mesa no encontrada");
  }
  const metadataIn = (params.metadata ?? {}) as Row;
  const posContext = {
    ...((metadataIn.posContext as Row | undefined) ?? {}),
    ...(table
      ? { tableId: Number(table.tableId), dinersCount: Number(table.dinersCount ?? 1) }
      : {}),
  };

  let order: Row;
  if (params.orderId !== undefined && params.orderId !== null) {
    order = byId(ctx, "Order", params.orderId) as Row;
    if (!order || !ctx.access.visible("Order", order)) throw raise("Orden no encontrada");
    if (CLOSED_STATUSES.includes(statusName(ctx, order.status_id) ?? ""))
      throw raise("La orden ya no se puede modificar");
    const metadata = (order.metadata as Row | null) ?? {};
    ctx.db.update("Order", order, {
      subtotal_amount: Number(order.subtotal_amount) + subtotal,
      discount_total: Number(order.discount_total) + discount,
      surcharge_total: Number(order.surcharge_total) + surcharge,
      total_amount: Number(order.total_amount) + total,
      customer_note: params.customerNote || order.customer_note,
      metadata: {
        ...metadata,
        posContext: { ...((metadata.posContext as Row | undefined) ?? {}), ...posContext },
      },
      updated_at: ctx.now(),
    });
  } else {
    order = ctx.db.insert("Order", {
      business_id: businessId,
      branch_id: shop.branch_id,
      shop_id: shopId,
      terminal_id: toNumber(params.terminalId),
      operator_id: toNumber(params.operatorId),
      shift_id: shiftId,
      status_id: statusId(ctx, "PENDING"),
      local_id: nextLocalId(ctx.db, businessId),
      customer_note: params.customerNote || null,
      subtotal_amount: subtotal,
      discount_total: discount,
      surcharge_total: surcharge,
      total_amount: total,
      price_list_id: priceListId,
      metadata: {
        ...metadataIn,
        ...(Object.keys(posContext).length > 0 ? { posContext } : {}),
        printStatus: { comandaStatus: "UNPRINTED", receiptStatus: "UNPRINTED" },
      },
      created_at: ctx.now(),
    });
  }

  const created: Row[] = [];
  const stock = new Map<number, number>();
  const take = (itemId: number, quantity: number) =>
    stock.set(itemId, (stock.get(itemId) ?? 0) + quantity);
  for (const line of lines) {
    const row = ctx.db.insert("OrderItem", {
      order_id: order.id,
      item_id: line.item.id,
      quantity: line.quantity,
      name_at_order: line.item.name,
      price_at_order: line.price,
      total_price: line.total,
      cost_at_order: line.item.cost_price,
      note: line.entry.note || null,
      created_at: ctx.now(),
    });
    created.push(row);
    for (const { option, group } of line.options) {
      ctx.db.insert("OrderItemModifier", {
        order_item_id: row.id,
        option_id: option.id,
        group_name: group.name,
        option_name: option.name,
        price_delta: option.price_delta,
      });
    }
    const components = rows(ctx, "ItemCombo").filter(
      (combo) => combo.combo_item_id === line.item.id,
    );
    for (const component of components) {
      const part = byId(ctx, "Item", component.component_item_id);
      const quantity = line.quantity * Number(component.quantity);
      created.push(
        ctx.db.insert("OrderItem", {
          order_id: order.id,
          item_id: component.component_item_id,
          parent_item_id: row.id,
          quantity,
          name_at_order: part?.name ?? "Componente",
          created_at: ctx.now(),
        }),
      );
      take(Number(component.component_item_id), quantity);
    }
    if (components.length === 0) take(Number(line.item.id), line.quantity);
  }

  const tracked = [...stock].filter(([itemId]) =>
    rows(ctx, "BranchItem").some(
      (row) => row.branch_id === shop.branch_id && row.item_id === itemId && row.is_active === true,
    ),
  );
  if (tracked.length > 0) {
    try {
      moveStock(ctx, {
        branchId: Number(shop.branch_id),
        type: "SALE",
        note: `Venta #${String(order.local_id)}`,
        operatorId: toNumber(params.operatorId),
        userId: null,
        lines: tracked.map(([itemId, quantity]) => ({ itemId, quantity: -quantity })),
      });
    } catch (error) {
      throw asSaleRefusal(error);
    }
  }

  const addedPaid = recordPayments(ctx, order, payments, shiftId);
  const paidAmount = Number(order.paid_amount) + addedPaid;
  const fullyPaid = paidAmount >= Number(order.total_amount);
  ctx.db.update("Order", order, {
    paid_amount: paidAmount,
    ...(params.orderId === undefined || params.orderId === null
      ? { status_id: statusId(ctx, fullyPaid && !table ? "COMPLETED" : "PENDING") }
      : {}),
  });
  if (table) {
    const link = rows(ctx, "Module_RestaurantOrder").find((row) => row.order_id === order.id);
    const values = {
      table_id: Number(table.tableId),
      diners_count: Number(table.dinersCount ?? 1),
    };
    if (link) ctx.db.update("Module_RestaurantOrder", link, values);
    else
      ctx.db.insert("Module_RestaurantOrder", {
        order_id: order.id,
        ...values,
        created_at: ctx.now(),
      });
  }
  refreshComandaStatus(ctx.db, order.id);
  if (shiftId !== null) refreshExpectedCash(ctx.db, shiftId);
  const attemptId = attemptIdOf(params);
  if (typeof attemptId === "string" && attemptId !== "") {
    const sales = salesOfAttempts.get(ctx.db) ?? new Map<string, string>();
    salesOfAttempts.set(ctx.db, sales.set(attemptId, sale));
  }
  return [
    {
      orderId: order.id,
      localId: order.local_id,
      items: created.map((row) => structuredClone(row)),
    },
  ];
}

function orderDetail(ctx: RpcContext, order: Row): Row {
  const named = (table: string, id: unknown, fields: string[]) => {
    const row = byId(ctx, table, id);
    return row ? Object.fromEntries(fields.map((field) => [field, row[field]])) : null;
  };
  const items = rows(ctx, "OrderItem")
    .filter((row) => row.order_id === order.id)
    .map((row) => ({
      id: row.id,
      parent_item_id: row.parent_item_id,
      quantity: row.quantity,
      name_at_order: row.name_at_order,
      price_at_order: row.price_at_order,
      total_price: row.total_price,
      note: row.note,
      item: named("Item", row.item_id, ["base_unit"]),
      modifiers: rows(ctx, "OrderItemModifier")
        .filter((modifier) => modifier.order_item_id === row.id)
        .map((modifier) => ({
          group_name: modifier.group_name,
          option_name: modifier.option_name,
          price_delta: modifier.price_delta,
        })),
      metadata: row.metadata,
    }));
  const payments = rows(ctx, "OrderPayment")
    .filter((link) => link.order_id === order.id)
    .map((link) => byId(ctx, "Payment", link.payment_id))
    .filter((payment): payment is Row => payment !== undefined)
    .map((payment) => ({
      id: payment.id,
      amount: payment.amount,
      exchange_rate: payment.exchange_rate,
      created_at: payment.created_at,
      method: named("PaymentMethod", payment.method_id, ["name"]),
      currency: named("SupportedCurrencies", payment.currency_id, ["name"]),
      status: named("Status", payment.status_id, ["name"]),
    }));
  const printJobs = rows(ctx, "OrderPrintJob")
    .filter((job) => job.order_id === order.id)
    .map((job) => ({
      id: job.id,
      job_type: job.job_type,
      status: job.status,
      created_at: job.created_at,
      printed_at: job.printed_at,
      error_log: job.error_log,
    }))
    .reverse();
  return {
    id: order.id,
    local_id: order.local_id,
    created_at: order.created_at,
    source: order.source,
    status: named("Status", order.status_id, ["name"]),
    total_amount: order.total_amount,
    paid_amount: order.paid_amount,
    subtotal_amount: order.subtotal_amount,
    discount_total: order.discount_total,
    surcharge_total: order.surcharge_total,
    customer_note: order.customer_note,
    customer: named("Customer", order.customer_id, ["full_name", "phone"]),
    owner: null,
    business: named("Business", order.business_id, ["id", "name"]),
    shop: named("Shop", order.shop_id, ["id", "branch_id"]),
    operator: named("PosOperator", order.operator_id, ["name"]),
    payments,
    deliveries: rows(ctx, "OrderDelivery")
      .filter((delivery) => delivery.order_id === order.id)
      .map((delivery) => ({
        logistic: delivery.logistic === null ? null : { name: delivery.logistic },
        price: delivery.price,
        address: {
          street_name: delivery.street_name,
          street_number: delivery.street_number,
          apartment: delivery.apartment,
        },
      })),
    bookings: rows(ctx, "OrderBooking")
      .filter((booking) => booking.order_id === order.id)
      .map((booking) => ({ period: booking.period })),
    metadata: order.metadata,
    print_jobs: printJobs,
    items,
  };
}

function printStatusOf(ctx: RpcContext, order: Row): Row {
  const jobs = rows(ctx, "OrderPrintJob").filter((job) => job.order_id === order.id);
  const printed = (type: string) =>
    jobs.some((job) => job.job_type === type && job.status === "PRINTED");
  const metadata = ((order.metadata as Row | null)?.printStatus ?? {}) as Row;
  return {
    comandaPrinted: printed("COMANDA"),
    receiptPrinted: printed("CUSTOMER_RECEIPT"),
    hasErrors: jobs.some((job) => job.status === "FAILED"),
    comandaStatus: metadata.comandaStatus ?? "UNPRINTED",
    receiptStatus:
      metadata.receiptStatus ?? (printed("CUSTOMER_RECEIPT") ? "PRINTED" : "UNPRINTED"),
  };
}

function listOrders(args: Row, ctx: RpcContext) {
  const params = (args.p_params ?? {}) as Row;
  const businessId = requireBusiness(ctx, params.businessId);
  const dayStart = params.day ? Date.parse(String(params.day)) : null;
  const search =
    typeof params.searchQuery === "string" ? params.searchQuery.trim().toLowerCase() : "";
  const customerName = (order: Row) =>
    (byId(ctx, "Customer", order.customer_id)?.full_name as string | undefined) ??
    (((order.metadata as Row | null)?.posContext as Row | undefined)?.customerNameAdhoc as
      string | undefined) ??
    null;
  const matching = rows(ctx, "Order").filter((order) => {
    if (order.business_id !== businessId) return false;
    const created = Date.parse(String(order.created_at));
    if (dayStart !== null && (created < dayStart || created >= dayStart + 86_400_000)) return false;
    if (params.resourceId != null && order.shop_id !== Number(params.resourceId)) return false;
    if (params.terminalId != null && order.terminal_id !== Number(params.terminalId)) return false;
    if (params.status && statusName(ctx, order.status_id) !== params.status) return false;
    const total = Number(order.total_amount);
    const paid = Number(order.paid_amount);
    if (params.paymentStatus === "paid" && paid < total) return false;
    if (params.paymentStatus === "unpaid" && !(paid === 0 && total > 0)) return false;
    if (params.paymentStatus === "partial" && !(paid > 0 && paid < total)) return false;
    if (params.hasPayment === true && paid === 0) return false;
    if (params.hasDelivery === true) return false;
    if (search) {
      const name = customerName(order)?.toLowerCase() ?? "";
      if (!String(order.local_id).includes(search) && !name.includes(search)) return false;
    }
    return true;
  });
  matching.sort(
    (a, b) =>
      Date.parse(String(b.created_at)) - Date.parse(String(a.created_at)) ||
      Number(b.id) - Number(a.id),
  );
  const pageSize = Math.max(1, Number(params.pageSize ?? 20));
  const start = Math.max(0, Number(params.pageIndex ?? 0)) * pageSize;
  return {
    totalCount: matching.length,
    data: matching.slice(start, start + pageSize).map((order) => {
      const name = customerName(order);
      return {
        id: order.id,
        localId: order.local_id,
        createdAt: order.created_at,
        customer: name ? { fullName: name } : null,
        totalAmount: order.total_amount,
        paidAmount: order.paid_amount,
        shopId: order.shop_id,
        terminalId: order.terminal_id,
        status: { name: statusName(ctx, order.status_id) },
        printStatus: printStatusOf(ctx, order),
      };
    }),
  };
}

export const orderFunctions: Record<string, RpcFunction> = {
  dispatch_pos_order: {
    level: "operator",
    params: ["p_params", "p_modules"],
    optional: ["p_modules"],
    run: dispatch,
  },
  get_order_by_id: {
    level: "device",
    params: ["p_order_id"],
    run: (args, ctx) => {
      // The print queue reads orders with the device token alone, so the function checks
      // the business itself rather than the table's operator-only rule.
      const order = byId(ctx, "Order", toNumber(args.p_order_id));
      return order && order.business_id === businessOf(ctx.principal)
        ? orderDetail(ctx, order)
        : null;
    },
  },
  list_orders_v2: { level: "operator", params: ["p_params"], run: listOrders },
  complete_pos_order: {
    level: "operator",
    params: ["p_params"],
    run: (args, ctx) => {
      const params = (args.p_params ?? {}) as Row;
      requireBusiness(ctx, params.businessId);
      const order = requireOrder(ctx, params.orderId);
      if (CLOSED_STATUSES.includes(statusName(ctx, order.status_id) ?? ""))
        throw raise("La orden ya está cerrada");
      const payments = paymentInputs(params.payments);
      const due = Number(order.total_amount) - Number(order.paid_amount);
      if (inPesos(payments) > due)
        throw raise("La suma de los pagos no puede superar el saldo pendiente");
      const shiftId = toNumber(params.shiftId);
      const added = recordPayments(ctx, order, payments, shiftId);
      ctx.db.update("Order", order, {
        paid_amount: Number(order.paid_amount) + added,
        status_id: statusId(ctx, "COMPLETED"),
        updated_at: ctx.now(),
      });
      if (shiftId !== null) refreshExpectedCash(ctx.db, shiftId);
      return { order_id: order.id, paid_amount: order.paid_amount, status: "COMPLETED" };
    },
  },
  cancel_order: {
    level: "operator",
    params: ["p_order_id", "p_operator_id", "p_cancel_reason"],
    optional: ["p_operator_id", "p_cancel_reason"],
    run: (args, ctx) => {
      const order = requireOrder(ctx, args.p_order_id);
      if (statusName(ctx, order.status_id) === "CANCELLED")
        throw raise("La orden ya está cancelada");
      cancel(
        ctx,
        order,
        toNumber(args.p_operator_id),
        (args.p_cancel_reason as string | undefined) ?? null,
      );
      return { order_id: order.id, status: "CANCELLED" };
    },
  },
  bulk_update_order_statuses: {
    level: "operator",
    params: ["p_order_ids", "p_business_id", "p_target_status_name", "p_payment_method_name"],
    optional: ["p_payment_method_name"],
    run: (args, ctx) => {
      const businessId = requireBusiness(ctx, args.p_business_id);
      const target = String(args.p_target_status_name);
      const targetId = statusId(ctx, target);
      const method = args.p_payment_method_name as string | undefined;
      if (target === "COMPLETED" && !method)
        throw raise("Un método de pago es requerido para completar órdenes.");
      const ids = list(args.p_order_ids).map(Number);
      let processed = 0;
      for (const id of ids) {
        const order = byId(ctx, "Order", id);
        if (!order || order.business_id !== businessId) continue;
        if (CLOSED_STATUSES.includes(statusName(ctx, order.status_id) ?? "")) continue;
        if (target === "CANCELLED") {
          cancel(ctx, order, null, null);
        } else {
          if (target === "COMPLETED") {
            const due = Number(order.total_amount) - Number(order.paid_amount);
            const payments =
              due > 0 ? [{ method: method ?? "CASH", currencyId: 1, amount: due, rate: 1 }] : [];
            const added = recordPayments(ctx, order, payments, toNumber(order.shift_id));
            ctx.db.update("Order", order, { paid_amount: Number(order.paid_amount) + added });
            if (order.shift_id !== null) refreshExpectedCash(ctx.db, Number(order.shift_id));
          }
          ctx.db.update("Order", order, { status_id: targetId, updated_at: ctx.now() });
        }
        processed += 1;
      }
      return { processed_count: processed, requested_count: ids.length };
    },
  },
};
