// What a record needs is what it would otherwise show wrong. An order's lines (each with its
// amount), payments, total and paid amount, an item's variant groups, options and combo lines,
// a shift's balances and payments are read with their record: one that can't be read makes the
// record unreadable, never shown, summed or printed without it. A field shown only on a
// condition, or with a fallback, reads as not there when it is null, missing or unreadable, and
// the record is read all the same. Only from a list of independent records is a row left out,
// and that is told once per list.
import { describe, expect, it, vi } from "vitest";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { records } from "@/test/backend-records";
import { createServiceBackend } from "@/test/service-cases";
import * as catalog from "./catalog/service";
import type { BackendClient } from "./client";
import * as orders from "./orders/service";
import { isSaleLine, type OrderDetail } from "./orders/types";
import * as reports from "./reports/service";
import * as restaurant from "./restaurant/service";
import { AnswerShapeError, onRowsLeftOut } from "./rows";
import * as shifts from "./shifts/service";

const { fake, client } = createServiceBackend();

const line = (fields: Record<string, unknown> = {}) => ({
  id: 11,
  price_at_order: 1500,
  ...fields,
});
const order = (fields: Record<string, unknown>) => ({
  ...records.orderDetail({ id: 5, total_amount: 3000, paid_amount: 3000 }),
  ...fields,
});
const linkedGroup = (fields: Record<string, unknown> = {}) => ({
  sort_order: 0,
  group: {
    id: 3,
    name: "Tamaño",
    selection_type: "single",
    min_selections: 1,
    max_selections: 1,
    affects_price: true,
    is_required: true,
    custom_item_id: null,
    options: [{ id: 1, name: "Grande", price_delta: 500, sort_order: 0 }],
    ...fields,
  },
});
const SHIFT_READS = {
  shift: /\/rest\/v1\/PosShift\?/,
  orders: /\/rest\/v1\/Order\?/,
  stock: /\/rest\/v1\/vw_shift_stock_summary\?/,
  payments: /\/rest\/v1\/Payment\?/,
};
const payment = { id: 1, amount: 1500, created_at: "2026-12-01T12:00:00.000Z", orderpayments: [] };
const shiftDetail = (shift: unknown, payments: unknown[] = []) => {
  fake.route("GET", SHIFT_READS.shift, { body: shift });
  fake.route("GET", SHIFT_READS.orders, { body: [] });
  fake.route("GET", SHIFT_READS.stock, { body: [] });
  fake.route("GET", SHIFT_READS.payments, { body: payments });
  return shifts.getShiftDetail(client, 8);
};

type Read = (c: BackendClient) => Promise<unknown>;

const orderDetail = (body: unknown): Read => {
  fake.respond({ body });
  return (c) => orders.getOrderById(c, 5);
};

describe("a record with a part that can't be read is unreadable", () => {
  it.each<[string, () => Read]>([
    [
      "an order whose line has neither its total nor its price",
      () => orderDetail(order({ items: [line({ price_at_order: null })] })),
    ],
    [
      "an order whose line's total is 0 and has no price",
      () => orderDetail(order({ items: [line({ total_price: 0, price_at_order: null })] })),
    ],
    ["an order without its paid amount", () => orderDetail(order({ paid_amount: undefined }))],
    ["an order without its total", () => orderDetail(order({ total_amount: null }))],
    [
      "an order whose payment has no amount",
      () => orderDetail(order({ payments: [{ amount: null }] })),
    ],
    ["an order whose id is not whole", () => orderDetail(order({ id: 12.5 }))],
    [
      "an order whose line's id is not whole",
      () => orderDetail(order({ items: [line({ id: 11.5 })] })),
    ],
    [
      "an order whose line names a part of nothing and has neither its total nor its price",
      () =>
        orderDetail(
          order({ items: [line(), line({ id: 12, parent_item_id: 0, price_at_order: null })] }),
        ),
    ],
    [
      "an order's payments, one of them without an amount",
      () => {
        fake.respond({ body: [{ payment: { id: 1, amount: 100 } }, { payment: { id: 2 } }] });
        return (c) => orders.getOrderPayments(c, 5);
      },
    ],
    [
      "an item's variant groups, one of them without its maximum",
      () => {
        fake.respond({ body: [linkedGroup(), linkedGroup({ id: 4, max_selections: null })] });
        return (c) => catalog.getItemVariantGroups(c, 9);
      },
    ],
    [
      "an item's variant group link without its group",
      () => {
        fake.respond({ body: [{ sort_order: 0, group: null }] });
        return (c) => catalog.getItemVariantGroups(c, 9);
      },
    ],
    [
      "a combo's lines, one of them without its quantity",
      () => {
        fake.respond({ body: [records.comboComponent(), { id: 2, component_item_id: 4 }] });
        return (c) => catalog.getComboComponents(c, 9);
      },
    ],
    [
      "a scanned item whose option has no price",
      () => {
        const group = { ...linkedGroup().group, sort_order: 0, options: [{ id: 1, name: "G" }] };
        fake.respond({ body: { is_global: false, id: 4, price: 100, variant_groups: [group] } });
        return (c) => catalog.searchBarcode(c, { barcode: "779", businessId: 1, shopId: 1 });
      },
    ],
    [
      "a shift whose balance has no currency",
      () => () => shiftDetail({ ...records.shift({ id: 8 }), balances: [{ shift_id: 8 }] }),
    ],
    [
      "a shift whose payment has no amount",
      () => () =>
        shiftDetail(records.shift({ id: 8 }), [payment, { ...payment, id: 2, amount: null }]),
    ],
    [
      "the revenue by category, one row without its value read",
      () => {
        fake.respond({
          body: [records.categoryRevenue({ value: 100 }), { name: "Lácteos", value: "x" }],
        });
        return (c) => reports.getCatalogCategoriesDistribution(c, { businessId: "1" });
      },
    ],
  ])("%s", async (_, answered) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    allowAnswerShapeFailures();
    const counted: number[] = [];
    const stop = onRowsLeftOut((count) => counted.push(count));
    await expect(answered()(client)).rejects.toBeInstanceOf(AnswerShapeError);
    stop();
    expect(counted).toEqual([]);
  });
});

describe("a list of records leaves out a row it can't read, and tells it once", () => {
  it.each<[string, (c: BackendClient) => Promise<{ id: number }[]>, unknown[]]>([
    [
      "the print queue, polled again",
      (c) => orders.listPrintJobs(c, { businessId: 1 }),
      [records.printJob({ id: 1 }), { ...records.printJob({ id: 2 }), job_type: "LABEL" }],
    ],
    [
      "the shop's products, one of them with a group that can't be read",
      async (c) =>
        (await catalog.getShopProductsPage(c, { shopId: 1, page: 1, pageSize: 50 })).items,
      [
        records.shopProduct({ id: 1 }),
        {
          ...records.shopProduct({ id: 2 }),
          variant_groups: [linkedGroup({ max_selections: null })],
        },
      ],
    ],
  ])("%s", async (_, read, rows) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const counted: number[] = [];
    const stop = onRowsLeftOut((count) => counted.push(count));
    fake.respond({ body: rows }, { body: rows }, { body: [...rows, { id: 3 }] });

    const first = await read(client);
    const again = await read(client);
    expect([first, again].map((list) => list.map((row) => row.id))).toEqual([[1], [1]]);
    expect(counted).toEqual([1]);

    // A new row left out is told, with all the rows the read left out.
    await read(client);
    stop();
    expect(counted).toEqual([1, 2]);
  });
});

describe("an order reads what it shows only on a condition as not there", () => {
  const address = { street_name: "Av. Siempre Viva", street_number: "742", apartment: null };
  const delivery = { logistic: { name: "DELIVERY" }, price: 50000, address };
  const metadataOf = (read: OrderDetail) => read.metadata;
  // Each line as where it shows: a line of its own with its amount, or a part under its combo.
  const linesOf = (read: OrderDetail) =>
    read.items.map((item) =>
      isSaleLine(item) ? [item.id, item.amount] : [item.id, "part of", item.parent_item_id],
    );
  it.each<[string, Record<string, unknown>, (read: OrderDetail) => unknown, unknown]>([
    [
      "a pickup without a price",
      { deliveries: [{ logistic: { name: "PICKUP" }, price: null, address: null }] },
      (read) => read.deliveries,
      [{ logistic: { name: "PICKUP" }, price: null, address: null }],
    ],
    [
      "a delivery whose price is left out",
      { deliveries: [{ logistic: { name: "PICKUP" } }] },
      (read) => read.deliveries[0]?.price,
      null,
    ],
    [
      "a business without a name",
      { business: { id: 1, name: null } },
      (read) => read.business,
      { id: 1, name: null },
    ],
    [
      "a shop without a branch",
      { shop: { id: 3, branch_id: null } },
      (read) => read.shop,
      { id: 3, branch_id: null },
    ],
    ["a number kept as text, as it came", { local_id: "42" }, (read) => read.local_id, "42"],
    ["a blank text for a number", { local_id: " " }, (read) => read.local_id, null],
    [
      "a line whose parent is 0: a line of its own",
      { items: [line(), line({ id: 12, parent_item_id: 0, total_price: 800 })] },
      linesOf,
      [
        [11, 1500],
        [12, 800],
      ],
    ],
    [
      "a line whose parent the order doesn't hold, or that names itself: lines of their own",
      {
        items: [
          line({ parent_item_id: 11 }),
          line({ id: 12, parent_item_id: 99, total_price: 800 }),
          line({ id: 13, parent_item_id: 11, price_at_order: null }),
        ],
      },
      linesOf,
      [
        [11, 1500],
        [12, 800],
        [13, "part of", 11],
      ],
    ],
    [
      "a line that names its parent before the parent comes",
      { items: [line({ id: 13, parent_item_id: 11, price_at_order: null }), line()] },
      linesOf,
      [
        [13, "part of", 11],
        [11, 1500],
      ],
    ],
    [
      "a booking without a period",
      { bookings: [{ period: null }] },
      (read) => read.bookings,
      [{ period: null }],
    ],
    [
      "a booking whose period is no text",
      { bookings: [{ period: 20261218 }] },
      (read) => read.bookings,
      [{ period: null }],
    ],
    ["bookings that are no list", { bookings: { period: "x" } }, (read) => read.bookings, []],
    [
      "no discount and a null surcharge",
      { surcharge_total: null },
      (read) => [read.discount_total, read.surcharge_total],
      [null, null],
    ],
    [
      "a combo's component without a price",
      { items: [line(), line({ id: 12, parent_item_id: 11, price_at_order: null })] },
      (read) => read.items.map((item) => item.price_at_order),
      [1500, null],
    ],
    [
      "a line with its total and no price",
      { items: [line({ total_price: 4000, price_at_order: null })] },
      (read) => read.items.filter(isSaleLine).map((item) => item.amount),
      [4000],
    ],
    [
      "a line with neither total nor kitchen state, priced by the kilogram",
      {
        items: [
          line({
            quantity: 250,
            price_at_order: 1200000,
            total_price: 0,
            item: { base_unit: "GRAM" },
            metadata: { print_status: null },
          }),
        ],
      },
      (read) => read.items.filter(isSaleLine).map((item) => [item.amount, item.metadata]),
      [[300000, { print_status: null }]],
    ],
    [
      "a line's choice without its price",
      { items: [line({ modifiers: [{ group_name: null, option_name: "Grande" }] })] },
      (read) => read.items[0]?.modifiers,
      [{ group_name: null, option_name: "Grande", price_delta: null }],
    ],
    [
      "a line's choice without its option's name, or without any name",
      {
        items: [
          line({
            modifiers: [
              { group_name: "Extra", option_name: null, price_delta: 500 },
              { price_delta: 300 },
            ],
          }),
        ],
      },
      (read) => read.items[0]?.modifiers,
      [
        { group_name: "Extra", option_name: null, price_delta: 500 },
        { group_name: null, option_name: null, price_delta: 300 },
      ],
    ],
    [
      "nulls in the metadata",
      {
        metadata: {
          printStatus: { comandaStatus: null },
          posContext: { tableId: null, dinersCount: null, customerNameAdhoc: null },
        },
      },
      metadataOf,
      {
        printStatus: { comandaStatus: null },
        posContext: { tableId: null, dinersCount: null, customerNameAdhoc: null },
      },
    ],
    [
      "a metadata of nulls and keys left out",
      { metadata: { printStatus: null, posContext: { tableId: "5" } } },
      metadataOf,
      {
        printStatus: null,
        posContext: { tableId: null, dinersCount: null, customerNameAdhoc: null },
      },
    ],
    [
      "a delivery whose street number is a number",
      { deliveries: [{ ...delivery, address: { ...address, street_number: 742 } }] },
      (read) => read.deliveries[0]?.address?.street_number,
      "742",
    ],
    [
      "a delivery without a street number",
      { deliveries: [{ ...delivery, address: { ...address, street_number: null } }] },
      (read) => read.deliveries[0]?.address,
      { ...address, street_number: null },
    ],
    [
      "a delivery whose address can't be read",
      { deliveries: [{ ...delivery, address: { street_number: 742 } }] },
      (read) => read.deliveries,
      [{ logistic: { name: "DELIVERY" }, price: 50000, address: null }],
    ],
  ])("%s", async (_, fields, part, expected) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    fake.respond({ body: order(fields) });
    const read = await orders.getOrderById(client, 5);
    expect(part(read)).toEqual(expected);
    expect([read.total_amount, read.paid_amount]).toEqual([3000, 3000]);
  });
});

describe("read as the answer allows", () => {
  it("an order without a number is listed, and goes by its id", async () => {
    const { localId: _number, ...row } = records.orderListRow({ id: 9 });
    fake.respond({
      body: records.orderListPage({ totalCount: 1, data: [{ ...row, localId: null }] }),
    });
    const page = await orders.listOrders(client, { businessId: 1 });
    expect(page.data.map((listed) => [listed.id, listed.localId])).toEqual([[9, null]]);
  });

  it("a shift's order is read for who took it, whatever else it lacks", async () => {
    fake.route("GET", SHIFT_READS.shift, { body: records.shift({ id: 8 }) });
    fake.route("GET", SHIFT_READS.orders, {
      body: [
        { id: 1, local_id: null, operator: { id: 3, name: "Lucía" } },
        { id: 2, operator: null },
        { operator: { id: 3 } },
      ],
    });
    fake.route("GET", SHIFT_READS.stock, { body: [] });
    fake.route("GET", SHIFT_READS.payments, { body: [] });
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const counted: number[] = [];
    const stop = onRowsLeftOut((count) => counted.push(count));
    const detail = await shifts.getShiftDetail(client, 8);
    stop();
    expect(detail.orders).toEqual([
      { operator: { id: 3, name: "Lucía" } },
      { operator: null },
      { operator: null },
    ]);
    expect(counted).toEqual([]);
  });

  it("a table's order whose total is unknown keeps it unknown", async () => {
    const entry = (total: unknown) => ({
      order_id: 4,
      diners_count: null,
      Order: { local_id: null, created_at: null, total_amount: total, Status: null },
    });
    // The second comes without its diners, as a link made without them may.
    const { diners_count: _diners, ...withoutDiners } = entry("x");
    fake.respond({ body: [entry(null), { ...withoutDiners, order_id: 3 }] });
    const page = await restaurant.getTableOrderHistory(client, 1, 0, 10);
    expect(page.data.map((read) => read.total_amount)).toEqual([null, null]);
  });

  it("a queued job that names no lines prints every line", async () => {
    const { job_metadata: _named, ...job } = records.printJob({ id: 1, job_type: "COMANDA" });
    fake.respond({ body: [{ ...job, job_metadata: { is_reprint: true } }, job] });
    const [reprint, plain] = await orders.listPrintJobs(client, { businessId: 1 });
    expect([reprint?.job_metadata, plain?.job_metadata]).toEqual([
      { item_ids: [], is_reprint: true },
      { item_ids: [], is_reprint: false },
    ]);
  });

  it("a category without a name keeps its share under a neutral name", async () => {
    fake.respond({ body: [{ name: null, value: 100 }, records.categoryRevenue({ value: 300 })] });
    expect(await reports.getCatalogCategoriesDistribution(client, { businessId: "1" })).toEqual([
      { name: "Sin categoría", value: 100 },
      { name: "Bebidas", value: 300 },
    ]);
  });
});

// An order's own number, wherever an order is read beside something else: a number or a text
// is read as it came; none, a blank text or another kind of value is no number, and the row is
// read all the same (its screen then shows "-" or the order's id).
describe.each<[string, (localId: unknown) => Promise<unknown[]>]>([
  [
    "a shift's payment",
    async (localId) => {
      const order = { id: 5, local_id: localId, status: null, operator: null };
      const detail = await shiftDetail(records.shift({ id: 8 }), [
        { ...payment, orderpayments: [{ order }] },
      ]);
      return detail.payments.map((paid) => paid.orderpayments[0]?.order?.local_id);
    },
  ],
  [
    "a table's history",
    async (localId) => {
      fake.respond({
        body: [{ order_id: 4, diners_count: 2, Order: { local_id: localId, Status: null } }],
      });
      const page = await restaurant.getTableOrderHistory(client, 1, 0, 10);
      return page.data.map((entry) => entry.local_id);
    },
  ],
  [
    "the dashboard's latest orders",
    async (localId) => {
      const latest = { id: 9, local_id: localId, status_name: "COMPLETED", total_amount: 2500 };
      fake.respond({ body: { ...records.dashboardSummary(), recent_orders: [latest] } });
      const summary = await reports.getDashboardSummary(client, 1, "2026-12-01", "");
      return summary.recent_orders.map((order) => order.local_id);
    },
  ],
])("an order's number in %s", (_, numbersRead) => {
  it.each<[string, unknown, unknown]>([
    ["a number", 42, 42],
    ["a text, as it came", "A-17", "A-17"],
    ["a number kept as text, as it came", "42", "42"],
    ["none", null, null],
    ["left out", undefined, null],
    ["a blank text", " ", null],
    ["neither a number nor a text", { value: 42 }, null],
  ])("%s", async (_, sent, read) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(await numbersRead(sent)).toEqual([read]);
  });
});
