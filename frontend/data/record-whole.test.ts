// A record is read whole or not at all. The parts of one record (an order's lines, payments and
// deliveries; an item's variant groups, options and combo lines; a shift's balances and
// payments) are read with it, and so are its money fields: a part that can't be read makes the
// record unreadable, never shown, summed or printed without it. Only from a list of independent
// records is a row left out, and that is told once per list.
import { describe, expect, it, vi } from "vitest";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { records } from "@/test/backend-records";
import { createServiceBackend } from "@/test/service-cases";
import * as catalog from "./catalog/service";
import type { BackendClient } from "./client";
import * as orders from "./orders/service";
import * as reports from "./reports/service";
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
      "an order whose combo component has no price",
      () =>
        orderDetail(
          order({ items: [line(), line({ id: 12, parent_item_id: 11, price_at_order: null })] }),
        ),
    ],
    ["an order without its paid amount", () => orderDetail(order({ paid_amount: undefined }))],
    ["an order without its total", () => orderDetail(order({ total_amount: null }))],
    [
      "an order whose payment has no amount",
      () => orderDetail(order({ payments: [{ amount: null }] })),
    ],
    [
      "an order whose delivery has no price",
      () => orderDetail(order({ deliveries: [{ price: null }] })),
    ],
    [
      "an order whose line's choice has no price",
      () => orderDetail(order({ items: [line({ modifiers: [{ option_name: "Grande" }] })] })),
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

describe("read as the answer allows", () => {
  it("a queued job that names no lines prints every line", async () => {
    const { job_metadata: _named, ...job } = records.printJob({ id: 1, job_type: "COMANDA" });
    fake.respond({ body: [{ ...job, job_metadata: { is_reprint: true } }, job] });
    const [reprint, plain] = await orders.listPrintJobs(client, { businessId: 1 });
    expect([reprint?.job_metadata, plain?.job_metadata]).toEqual([
      { item_ids: [], is_reprint: true },
      { item_ids: [] },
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
