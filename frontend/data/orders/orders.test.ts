import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { BackendClient } from "@/data/client";
import type { FakeResponse } from "@/test/fetch-fake";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { asRead, records } from "@/test/backend-records";
import { createQueryWrapper } from "@/test/query-wrapper";
import { summarizeRequests } from "@/test/request-summary";
import { useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import type { UnconfirmedWriteError } from "@/data/write-once";
import {
  createServiceBackend,
  itEndsEachWrite,
  itMakesKeys,
  itMakesQueries,
  itRefreshes,
  itSendsEachCase,
  type ServiceCase,
} from "@/test/service-cases";
import {
  orderDetailQuery,
  orderPaymentsQuery,
  ordersQuery,
  useBulkUpdateOrderStatuses,
  useCancelOrder,
  useCompletePosOrder,
  useCreatePosOrder,
  useCreatePrintJob,
  useDispatchOrder,
  useStartOrder,
} from "./hooks";
import { orderKeys } from "./keys";
import * as orders from "./service";
import type { PaymentMethodName } from "@/data/domain";
import type {
  CompleteOrderParams,
  DispatchOrderParams,
  NewOrderPrintJob,
  OrderDetail,
  OrderListPage,
  OrderPrintJob,
} from "./types";

const NOW = "2025-06-01T12:00:00.000Z";
const RETURNING = "return=representation";
const NO_ROW = { status: 406, body: { code: "PGRST116", message: "0 rows" } };
const DOWN = { status: 500, body: { message: "down", code: "XX000" } };

const SETTLEMENT =
  "GET Order?select=status:Status(name),orderpayments:OrderPayment(payment:Payment(" +
  "id,amount,exchange_rate,currency_id,method:PaymentMethod(name)))&id=eq.5&business_id=eq.7";
// Where the backend stood among the order's comandas before a job was sent: its newest, #30.
const MARKED_AT = "2025-06-01T11:59:00.000Z";
const MARKED = { body: [{ id: 30, created_at: MARKED_AT }] };
const JOB_MARK =
  "GET OrderPrintJob?select=id,created_at&order_id=eq.5&business_id=eq.7&job_type=eq.COMANDA" +
  "&order=created_at.desc&limit=100";
const JOBS_SINCE =
  "GET OrderPrintJob?select=*&order_id=eq.5&business_id=eq.7&job_type=eq.COMANDA" +
  `&created_at=gte.${MARKED_AT}&order=created_at.asc`;
const READY = { status: { name: "READY" }, orderpayments: [] };

const backend = createServiceBackend({ now: NOW });
const { fake, client } = backend;

const sale: DispatchOrderParams = {
  businessId: 7,
  shopId: 3,
  terminalId: 4,
  operatorId: 2,
  shiftId: 8,
  paymentMethod: "CASH",
  totalAmount: 1500,
  customerNote: "",
  items: {},
  metadata: {},
  priceListId: null,
  discountTotal: 0,
  surchargeTotal: 0,
  modules: { TABLE_MANAGEMENT: { tableId: 1, dinersCount: 2 } },
};

const printJob: NewOrderPrintJob = {
  order_id: 5,
  business_id: 7,
  branch_id: 1,
  shop_id: 3,
  job_type: "COMANDA",
  status: "PENDING",
  job_metadata: { item_ids: [11] },
};

const printJobRecord = records.printJob({ id: 40, ...printJob });

const payment = {
  id: 1,
  amount: 100,
  created_at: NOW,
  exchange_rate: 1,
  currency: { name: "ARS" },
  method: { name: "CASH" },
};

// A list row with only what the backend must send, and the row the screens then get.
const leanRow = {
  id: 1,
  paidAmount: 0,
  printStatus: records.orderListRow().printStatus,
};
const leanRowRead = {
  ...leanRow,
  localId: null,
  createdAt: "",
  customer: null,
  totalAmount: 0,
  shopId: null,
  terminalId: null,
  status: { name: "PENDING" },
};

const cases: ServiceCase[] = [
  [
    "order list: empty status texts and left-out values are not sent",
    (c) =>
      orders.listOrders(c, {
        businessId: 7,
        status: "",
        paymentStatus: "",
        day: undefined,
        terminalId: 4,
        pageIndex: 0,
        pageSize: 20,
      }),
    [{ body: records.orderListPage() }],
    [
      {
        call: "POST rpc/list_orders_v2",
        body: { p_params: { businessId: 7, terminalId: 4, pageIndex: 0, pageSize: 20 } },
      },
    ],
    { totalCount: 0, data: [] },
  ],
  [
    "order list with a status",
    (c) => orders.listOrders(c, { businessId: 7, status: "READY", paymentStatus: "PAID" }),
    [{ body: records.orderListPage({ totalCount: 1, data: [records.orderListRow({ id: 5 })] }) }],
    [
      {
        call: "POST rpc/list_orders_v2",
        body: { p_params: { businessId: 7, status: "READY", paymentStatus: "PAID" } },
      },
    ],
    asRead(records.orderListPage({ totalCount: 1, data: [records.orderListRow({ id: 5 })] })),
  ],
  [
    "order detail",
    (c) => orders.getOrderById(c, 5),
    [{ body: records.orderDetail({ id: 5, local_id: 12, created_at: NOW }) }],
    [{ call: "POST rpc/get_order_by_id", body: { p_order_id: 5 } }],
    asRead(records.orderDetail({ id: 5, local_id: 12, created_at: NOW })),
  ],
  [
    "an order list answered with nothing is an empty page",
    (c) => orders.listOrders(c, { businessId: 7 }),
    [{ body: null }],
    [{ call: "POST rpc/list_orders_v2", body: { p_params: { businessId: 7 } } }],
    { totalCount: 0, data: [] },
  ],
  [
    "order list rows in their leanest forms, a row without its id left out",
    (c) => orders.listOrders(c, { businessId: 7 }),
    [
      {
        body: {
          totalCount: 3,
          data: [
            { ...leanRow, id: 5, status: [{ name: "READY" }] },
            { ...leanRow, id: 6 },
            { ...leanRow, id: null },
          ],
        },
      },
    ],
    [{ call: "POST rpc/list_orders_v2", body: { p_params: { businessId: 7 } } }],
    {
      totalCount: 3,
      data: [
        { ...leanRowRead, id: 5, status: { name: "READY" } },
        { ...leanRowRead, id: 6 },
      ],
    },
  ],
  [
    "order detail in its leanest form, with the fallbacks applied",
    (c) => orders.getOrderById(c, 5),
    [
      {
        body: {
          id: 5,
          local_id: null,
          total_amount: 1500,
          paid_amount: 0,
          surcharge_total: null,
          shop: [{ id: 3, branch_id: 1 }],
          payments: [{ method: [{ name: "CASH" }], amount: 1500, currency: { name: "USD" } }],
          deliveries: null,
          bookings: null,
          print_jobs: null,
          items: [
            { id: 11, price_at_order: 1500, modifiers: null },
            { id: 12, name_at_order: "", price_at_order: 0, modifiers: null },
          ],
        },
      },
    ],
    [{ call: "POST rpc/get_order_by_id", body: { p_order_id: 5 } }],
    {
      id: 5,
      local_id: null,
      created_at: null,
      source: null,
      status: { name: "PENDING" },
      total_amount: 1500,
      paid_amount: 0,
      subtotal_amount: null,
      discount_total: null,
      surcharge_total: null,
      customer_note: null,
      customer: null,
      owner: null,
      business: null,
      shop: { id: 3, branch_id: 1 },
      operator: null,
      payments: [
        { method: { name: "CASH" }, amount: 1500, currency: { name: "USD" }, exchange_rate: 1 },
      ],
      deliveries: [],
      bookings: [],
      metadata: null,
      print_jobs: [],
      items: [
        {
          id: 11,
          parent_item_id: null,
          quantity: 1,
          name_at_order: "Producto",
          price_at_order: 1500,
          total_price: null,
          amount: 1500,
          note: null,
          item: null,
          modifiers: [],
          metadata: null,
          // What the line records, never the fallbacks it is shown with.
          recorded: { quantity: null, name: null },
        },
        {
          id: 12,
          parent_item_id: null,
          quantity: 1,
          name_at_order: "Producto",
          price_at_order: 0,
          total_price: null,
          amount: 0,
          note: null,
          item: null,
          modifiers: [],
          metadata: null,
          recorded: { quantity: null, name: null },
        },
      ],
    },
  ],
  [
    "a sale: the modules travel apart, one row expected",
    (c) => orders.createPosOrder(c, sale),
    [{ body: { orderId: 5, localId: 12, items: [] } }],
    [
      {
        call: "POST rpc/dispatch_pos_order",
        body: {
          p_params: { ...sale, modules: undefined },
          p_modules: { TABLE_MANAGEMENT: { tableId: 1, dinersCount: 2 } },
        },
        single: true,
      },
    ],
    { orderId: 5, localId: 12, items: [] },
  ],
  [
    "a sale's lines: one whose parent is 0 or none of the order's is a line of its own",
    (c) => orders.createPosOrder(c, { ...sale, modules: undefined }),
    [
      {
        body: {
          orderId: 5,
          localId: "A-12",
          items: [
            { id: 1 },
            { id: 2, parent_item_id: 1 },
            { id: 3, parent_item_id: 0 },
            { id: 4, parent_item_id: 99 },
          ],
        },
      },
    ],
    [expect.objectContaining({ call: "POST rpc/dispatch_pos_order" })],
    {
      orderId: 5,
      localId: "A-12",
      items: [
        { id: 1 },
        { id: 2, parent_item_id: 1 },
        { id: 3, parent_item_id: null },
        { id: 4, parent_item_id: null },
      ],
    },
  ],
  [
    "a sale without modules sends an empty object",
    (c) => orders.createPosOrder(c, { ...sale, modules: undefined }),
    [{ body: records.dispatchResult() }],
    [
      {
        call: "POST rpc/dispatch_pos_order",
        body: { p_params: { ...sale, modules: undefined }, p_modules: {} },
        single: true,
      },
    ],
  ],
  [
    "starting an order: the CONFIRMED status, then the order of the business",
    (c) => orders.startOrder(c, 5, 7),
    [{ body: { id: 2 } }, { body: records.orderRow({ id: 5, status_id: 2 }) }],
    [
      { call: "GET Status?select=id&name=eq.CONFIRMED", single: true },
      {
        call: "PATCH Order?id=eq.5&business_id=eq.7&select=*",
        body: { status_id: 2, updated_at: NOW },
        prefer: RETURNING,
        single: true,
      },
    ],
    records.orderRow({ id: 5, status_id: 2 }),
  ],
  [
    "dispatching an order: the READY status",
    (c) => orders.dispatchOrder(c, 5, 7),
    [{ body: { id: 4 } }, { body: records.orderRow({ id: 5 }) }],
    [
      { call: "GET Status?select=id&name=eq.READY", single: true },
      {
        call: "PATCH Order?id=eq.5&business_id=eq.7&select=*",
        body: { status_id: 4, updated_at: NOW },
        prefer: RETURNING,
        single: true,
      },
    ],
  ],
  [
    "manual payments",
    (c) =>
      orders.completePosOrder(c, {
        orderId: 5,
        businessId: 7,
        shiftId: null,
        payments: [{ method: "DEBIT_CARD", currency_id: 1, amount: 100, exchange_rate: 1 }],
      }),
    [{ body: READY }, { body: null }],
    [
      { call: SETTLEMENT, single: true },
      {
        call: "POST rpc/complete_pos_order",
        body: {
          p_params: {
            orderId: 5,
            businessId: 7,
            shiftId: null,
            payments: [{ method: "DEBIT_CARD", currency_id: 1, amount: 100, exchange_rate: 1 }],
          },
        },
      },
    ],
  ],
  [
    "cancelling with an operator and a reason; the business is not sent",
    (c) => orders.cancelOrder(c, 5, 7, 2, "cliente se fue"),
    [{ body: null }],
    [
      {
        call: "POST rpc/cancel_order",
        body: { p_order_id: 5, p_operator_id: 2, p_cancel_reason: "cliente se fue" },
      },
    ],
  ],
  [
    "cancelling without operator or reason sends the order only",
    (c) => orders.cancelOrder(c, 5, 7, null, null),
    [{ body: null }],
    [{ call: "POST rpc/cancel_order", body: { p_order_id: 5 } }],
  ],
  [
    "an order's payments, links without a payment dropped",
    (c) => orders.getOrderPayments(c, 5),
    [{ body: [{ payment: payment }, { payment: null }] }],
    [
      {
        call:
          "GET OrderPayment?select=payment:Payment(id,amount,created_at,exchange_rate," +
          "currency:SupportedCurrencies(name),method:PaymentMethod(name))&order_id=eq.5",
      },
    ],
    [payment],
  ],
  [
    "bulk completion with a method",
    (c) =>
      orders.bulkUpdateOrderStatuses(c, {
        orderIds: [5, 6],
        businessId: 7,
        targetStatus: "COMPLETED",
        paymentMethodName: "CASH",
      }),
    [{ body: { processed_count: 2, requested_count: 2 } }],
    [
      {
        call: "POST rpc/bulk_update_order_statuses",
        body: {
          p_order_ids: [5, 6],
          p_business_id: 7,
          p_target_status_name: "COMPLETED",
          p_payment_method_name: "CASH",
        },
      },
    ],
    { processed_count: 2, requested_count: 2 },
  ],
  [
    "bulk change without a method leaves it out",
    (c) =>
      orders.bulkUpdateOrderStatuses(c, { orderIds: [5], businessId: 7, targetStatus: "READY" }),
    [{ body: { processed_count: 1, requested_count: 1 } }],
    [
      {
        call: "POST rpc/bulk_update_order_statuses",
        body: { p_order_ids: [5], p_business_id: 7, p_target_status_name: "READY" },
      },
    ],
  ],
  [
    "queuing a print job",
    (c) => orders.createPrintJob(c, printJob),
    [MARKED, { body: printJobRecord }],
    [
      { call: JOB_MARK },
      { call: "POST OrderPrintJob?select=*", body: printJob, prefer: RETURNING, single: true },
    ],
    asRead(printJobRecord),
  ],
  [
    "the spooler's list of one status, oldest first",
    (c) => orders.listPrintJobs(c, { businessId: 7, status: "PENDING" }),
    [{ body: [] }],
    [
      {
        call: "GET OrderPrintJob?select=*&business_id=eq.7&status=eq.PENDING&order=created_at.asc",
      },
    ],
    [],
  ],
  [
    "the spooler's list of every status",
    (c) => orders.listPrintJobs(c, { businessId: 7 }),
    [{ body: [] }],
    [{ call: "GET OrderPrintJob?select=*&business_id=eq.7&order=created_at.asc" }],
    [],
  ],
  [
    "updating a print job",
    (c) => orders.updatePrintJob(c, 40, { status: "FAILED", error_log: "x", retry_count: 2 }),
    [{ body: records.printJob({ id: 40 }) }],
    [
      {
        call: "PATCH OrderPrintJob?id=eq.40&select=*",
        body: { status: "FAILED", error_log: "x", retry_count: 2 },
        prefer: RETURNING,
        single: true,
      },
    ],
  ],
  [
    "claiming a pending print job",
    (c) => orders.claimPrintJob(c, 40),
    [{ body: records.printJob({ id: 40, status: "PRINTED" }) }],
    [
      {
        call: "PATCH OrderPrintJob?id=eq.40&status=eq.PENDING&select=*",
        body: { status: "PRINTED", printed_at: NOW },
        prefer: RETURNING,
        single: true,
      },
    ],
    asRead(records.printJob({ id: 40, status: "PRINTED" })),
  ],
  [
    "a job another terminal claimed first yields none",
    (c) => orders.claimPrintJob(c, 40),
    [NO_ROW],
    [expect.objectContaining({ call: "PATCH OrderPrintJob?id=eq.40&status=eq.PENDING&select=*" })],
    null,
  ],
];

describe("order services", () => {
  itSendsEachCase(backend, cases);
});

describe("order service failures", () => {
  const bulk = { orderIds: [5], businessId: 7, targetStatus: "READY" };
  it.each<[string, (c: BackendClient) => Promise<unknown>, FakeResponse[], string, number]>([
    [
      "order list",
      (c) => orders.listOrders(c, { businessId: 7 }),
      [DOWN],
      "Failed to fetch orders.",
      1,
    ],
    ["order detail", (c) => orders.getOrderById(c, 5), [DOWN], "Failed to fetch order details", 1],
    [
      "order detail of nothing",
      (c) => orders.getOrderById(c, 5),
      [{ body: null }],
      "Order not found",
      1,
    ],
    [
      "a sale",
      (c) => orders.createPosOrder(c, sale),
      [{ status: 400, body: { message: "STOCK_INSUFFICIENT: 9" } }],
      "STOCK_INSUFFICIENT: 9",
      1,
    ],
    [
      "start without a CONFIRMED status",
      (c) => orders.startOrder(c, 5, 7),
      [NO_ROW],
      "Estado CONFIRMED no encontrado",
      1,
    ],
    [
      "dispatch without a READY status",
      (c) => orders.dispatchOrder(c, 5, 7),
      [NO_ROW],
      "Estado READY no encontrado",
      1,
    ],
    ["start whose status read fails", (c) => orders.startOrder(c, 5, 7), [DOWN], "down", 1],
    [
      "start whose update fails",
      (c) => orders.startOrder(c, 5, 7),
      [{ body: { id: 2 } }, DOWN],
      "down",
      2,
    ],
    [
      "manual payments",
      (c) => orders.completePosOrder(c, { orderId: 5, businessId: 7, shiftId: null, payments: [] }),
      [DOWN],
      "down",
      1,
    ],
    ["cancellation", (c) => orders.cancelOrder(c, 5, 7), [DOWN], "down", 1],
    ["payments", (c) => orders.getOrderPayments(c, 5), [DOWN], "down", 1],
    [
      "bulk change of no orders",
      (c) => orders.bulkUpdateOrderStatuses(c, { ...bulk, orderIds: [] }),
      [],
      "Missing required parameters for bulk update.",
      0,
    ],
    [
      "bulk change without a target",
      (c) => orders.bulkUpdateOrderStatuses(c, { ...bulk, targetStatus: "" }),
      [],
      "Missing required parameters for bulk update.",
      0,
    ],
    [
      "bulk completion without a method",
      (c) => orders.bulkUpdateOrderStatuses(c, { ...bulk, targetStatus: "COMPLETED" }),
      [],
      "Un método de pago es requerido para completar órdenes.",
      0,
    ],
    [
      "bulk change refused with a message",
      (c) => orders.bulkUpdateOrderStatuses(c, bulk),
      [{ status: 400, body: { message: "no" } }],
      "no",
      1,
    ],
    [
      "bulk change refused without a message",
      (c) => orders.bulkUpdateOrderStatuses(c, bulk),
      [{ status: 400, body: { code: "P0001" } }],
      "Error al procesar la actualización masiva.",
      1,
    ],
    [
      "queuing a print job",
      (c) => orders.createPrintJob(c, printJob),
      [DOWN],
      "Failed to create print job",
      1,
    ],
    [
      "listing print jobs",
      (c) => orders.listPrintJobs(c, { businessId: 7 }),
      [DOWN],
      "Failed to list print jobs",
      1,
    ],
    [
      "updating a print job",
      (c) => orders.updatePrintJob(c, 40, {}),
      [DOWN],
      "Failed to update print job",
      1,
    ],
    [
      "claiming a print job",
      (c) => orders.claimPrintJob(c, 40),
      [DOWN],
      "Failed to claim print job",
      1,
    ],
  ])("%s", async (_, run, answers, message, requestCount) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    fake.respond(...answers);
    await expect(run(client)).rejects.toMatchObject({ message });
    expect(fake.requests).toHaveLength(requestCount);
  });

  it("keeps the backend error as the cause of its own texts", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    fake.respond(DOWN);
    const failure = await orders.createPrintJob(client, printJob).catch((error: unknown) => error);
    expect((failure as Error).cause).toMatchObject({ message: "down" });
  });

  it("logs a failed order list", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    fake.respond(DOWN);
    await expect(orders.listOrders(client, { businessId: 7 })).rejects.toThrow();
    expect(logged).toHaveBeenCalledWith(
      "Error calling RPC:",
      expect.objectContaining({ message: "down" }),
    );
  });
});

// A completion and a print job go out once: answered, the answer; refused, the refusal, never
// looked up; with the answer lost, what was sent is looked for: found, done; not found yet, in
// doubt; the look-up failing, in doubt, with where to check.
describe("order writes whose answer may be lost", () => {
  const lost = () => {
    throw new TypeError("Failed to fetch");
  };
  const GATEWAY = { status: 504, body: { code: "504", message: "upstream request timeout" } };
  const REFUSED = { status: 400, body: { message: "La orden ya está cerrada", code: "P0001" } };
  const COMPLETE = "POST rpc/complete_pos_order";
  const INSERT = "POST OrderPrintJob?select=*";
  const WHERE = "Revisá los pagos de la orden en Historial de Órdenes antes de repetir.";

  const pay = (method: PaymentMethodName, amount: number, currency_id = 1, exchange_rate = 1) => ({
    method,
    currency_id,
    amount,
    exchange_rate,
  });
  const completion: CompleteOrderParams = {
    orderId: 5,
    businessId: 7,
    shiftId: 8,
    // Two alike, and one of 0, which the backend records nothing for.
    payments: [pay("CASH", 1000), pay("CASH", 1000), pay("DEBIT_CARD", 0), pay("CASH", 2, 2, 1500)],
  };
  const paid = (id: number, payment: ReturnType<typeof pay>, changes = {}) => ({
    payment: {
      id,
      amount: payment.amount,
      exchange_rate: payment.exchange_rate,
      currency_id: payment.currency_id,
      method: { name: payment.method },
      ...changes,
    },
  });
  // A payment made before the send, alike to one sent.
  const earlier = paid(1, pay("CASH", 1000));
  const settled = (orderpayments: unknown[], status = "COMPLETED") => ({
    body: { status: { name: status }, orderpayments },
  });
  const before = settled([earlier], "READY");
  const allSent = [
    paid(2, pay("CASH", 1000)),
    paid(3, pay("CASH", 1000)),
    paid(4, pay("CASH", 2, 2, 1500)),
  ];
  const overtaken = "La orden ya fue cerrada desde otro lugar: tu cobro no quedó registrado.";

  const job = (id: number, changes: Parameters<typeof records.printJob>[0] = {}) =>
    records.printJob({ id, ...printJob, created_at: NOW, ...changes });
  const NOT_FOUND_YET =
    "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos " +
    "instantes. Revisá las impresiones de la orden en Historial de Órdenes antes de repetir.";
  const printed: NewOrderPrintJob = { ...printJob, status: "PRINTED", printed_at: NOW };

  itEndsEachWrite(backend, [
    [
      "a completion refused",
      (c) => orders.completePosOrder(c, completion),
      [before, REFUSED],
      [SETTLEMENT, COMPLETE],
      { failure: { code: "P0001" } },
    ],
    [
      "a completion lost and found: each payment sent its own, the one before left out",
      (c) => orders.completePosOrder(c, completion),
      [before, lost, settled([earlier, ...allSent])],
      [SETTLEMENT, COMPLETE, SETTLEMENT],
      { value: settled([earlier, ...allSent]).body },
    ],
    [
      "a completion lost and found as the backend keeps it: methods in lower case, pesos unnamed",
      (c) => orders.completePosOrder(c, completion),
      [
        before,
        GATEWAY,
        settled([
          earlier,
          paid(2, pay("CASH", 1000), { method: { name: "cash" }, currency_id: null }),
          paid(3, pay("CASH", 1000), { exchange_rate: null }),
          paid(4, pay("CASH", 2, 2, 1500), { method: { name: "Cash" } }),
        ]),
      ],
      [SETTLEMENT, COMPLETE, SETTLEMENT],
      { value: expect.objectContaining({ status: { name: "COMPLETED" } }) },
    ],
    [
      "a completion of nothing lost: found by the order completed",
      (c) => orders.completePosOrder(c, { ...completion, payments: [] }),
      [before, lost, settled([earlier])],
      [SETTLEMENT, COMPLETE, SETTLEMENT],
      { value: settled([earlier]).body },
    ],
    [
      "a completion lost, the order still ready: not found yet, in doubt",
      (c) => orders.completePosOrder(c, completion),
      [before, GATEWAY, before],
      [SETTLEMENT, COMPLETE, SETTLEMENT],
      {
        failure: {
          reason: "not-found-yet",
          doubtId: expect.any(String),
          message: expect.stringContaining(WHERE),
        },
      },
    ],
    [
      "a completion lost, the order closed with one of two like payments: closed by another",
      (c) => orders.completePosOrder(c, completion),
      [before, GATEWAY, settled([earlier, allSent[0], allSent[2]])],
      [SETTLEMENT, COMPLETE, SETTLEMENT],
      { failure: overtaken },
    ],
    [
      "a completion lost, the order closed with its payment in another currency: closed by another",
      (c) => orders.completePosOrder(c, { ...completion, payments: [pay("CASH", 1000)] }),
      [before, GATEWAY, settled([earlier, paid(2, pay("CASH", 1000, 2))])],
      [SETTLEMENT, COMPLETE, SETTLEMENT],
      { failure: overtaken },
    ],
    [
      "a completion lost, the order cancelled meanwhile: closed by another",
      (c) => orders.completePosOrder(c, { ...completion, payments: [] }),
      [before, lost, settled([earlier], "CANCELLED")],
      [SETTLEMENT, COMPLETE, SETTLEMENT],
      { failure: overtaken },
    ],
    [
      "a completion lost, its look-up failing: in doubt",
      (c) => orders.completePosOrder(c, completion),
      [before, lost, DOWN],
      [SETTLEMENT, COMPLETE, SETTLEMENT],
      {
        failure: `No se pudo confirmar si se registró: puede haberse registrado. ${WHERE}`,
      },
    ],
    [
      "a print job refused",
      (c) => orders.createPrintJob(c, printJob),
      [MARKED, { status: 403, body: { code: "42501", message: "denied" } }],
      [JOB_MARK, INSERT],
      { failure: "Failed to create print job" },
    ],
    [
      "a queued job lost and found though a spooler claimed it, the one there before left out",
      (c) => orders.createPrintJob(c, printJob),
      [MARKED, lost, { body: [job(30), job(41, { status: "PRINTED", printed_at: NOW })] }],
      [JOB_MARK, INSERT, JOBS_SINCE],
      { value: asRead(job(41, { status: "PRINTED", printed_at: NOW })) },
    ],
    [
      "a queued job lost, only one for other dishes found: not found yet, in doubt",
      (c) => orders.createPrintJob(c, printJob),
      [MARKED, lost, { body: [job(41, { job_metadata: { item_ids: [12] } })] }],
      [JOB_MARK, INSERT, JOBS_SINCE],
      { failure: { reason: "not-found-yet", message: NOT_FOUND_YET } },
    ],
    [
      "a printed record lost, only a print recorded at another time found: not found yet",
      (c) => orders.createPrintJob(c, printed),
      [
        MARKED,
        GATEWAY,
        { body: [job(41, { status: "PRINTED", printed_at: "2025-06-01T11:59:30.000Z" })] },
      ],
      [JOB_MARK, INSERT, JOBS_SINCE],
      { failure: { reason: "not-found-yet" } },
    ],
    [
      "a printed record lost and found, the order holding no comanda before",
      (c) => orders.createPrintJob(c, printed),
      [{ body: [] }, GATEWAY, { body: [job(41, { status: "PRINTED", printed_at: NOW })] }],
      [JOB_MARK, INSERT, JOBS_SINCE.replace(`&created_at=gte.${MARKED_AT}`, "")],
      { value: asRead(job(41, { status: "PRINTED", printed_at: NOW })) },
    ],
    [
      "a print job lost, its look-up failing: in doubt",
      (c) => orders.createPrintJob(c, printJob),
      [MARKED, lost, DOWN],
      [JOB_MARK, INSERT, JOBS_SINCE],
      {
        failure:
          "No se pudo confirmar si se registró: puede haberse registrado. " +
          "Revisá las impresiones de la orden en Historial de Órdenes antes de repetir.",
      },
    ],
    [
      "a print job lost, a job of the order that can't be read: in doubt, never not found",
      (c) => {
        allowAnswerShapeFailures();
        return orders.createPrintJob(c, printJob);
      },
      [MARKED, lost, { body: [{ id: 41, order_id: 5 }] }],
      [JOB_MARK, INSERT, JOBS_SINCE],
      { failure: { reason: "look-up-failed" } },
    ],
    [
      "a print job in doubt sent again: looked for, and nothing sent while it is not there",
      async (c) => {
        await orders.createPrintJob(c, printJob).catch(() => null);
        return orders.createPrintJob(c, printJob);
      },
      [MARKED, lost, { body: [] }, { body: [] }],
      [JOB_MARK, INSERT, JOBS_SINCE, JOBS_SINCE],
      { failure: { reason: "not-found-yet" } },
    ],
  ]);

  // The job a lost insert made is read as the queue reads a job: no reprint mark is none, no
  // retries are none, a receipt prints every line whatever lines it names; and each of its
  // fields is compared with what was sent, read the same way.
  const comanda: NewOrderPrintJob = { ...printJob, job_metadata: { item_ids: [11, 12] } };
  const receipt: NewOrderPrintJob = { ...comanda, job_type: "CUSTOMER_RECEIPT" };
  const failedPrint: NewOrderPrintJob = {
    ...comanda,
    status: "FAILED",
    error_log: "Fallo de comunicación con la impresora térmica.",
    retry_count: 1,
  };
  type JobRead = Parameters<typeof records.printJob>[0];
  it.each<[string, NewOrderPrintJob, JobRead, boolean]>([
    [
      "a comanda that is no reprint, read without the mark",
      { ...comanda, job_metadata: { item_ids: [11, 12], is_reprint: false } },
      { job_metadata: { item_ids: [11, 12] } },
      true,
    ],
    [
      "a comanda that is no reprint, read with a null mark",
      { ...comanda, job_metadata: { item_ids: [11, 12], is_reprint: false } },
      { job_metadata: { item_ids: [11, 12], is_reprint: null } },
      true,
    ],
    [
      "a comanda sent without the mark, read as no reprint",
      comanda,
      { job_metadata: { item_ids: [11, 12], is_reprint: false } },
      true,
    ],
    [
      "a reprint, read without the mark: another job",
      { ...comanda, job_metadata: { item_ids: [11, 12], is_reprint: true } },
      { job_metadata: { item_ids: [11, 12] } },
      false,
    ],
    ["its dishes in another order", comanda, { job_metadata: { item_ids: [12, 11] } }, true],
    [
      "a comanda read without its dishes: every line, another job",
      comanda,
      { job_metadata: null },
      false,
    ],
    ["one dish fewer: another job", comanda, { job_metadata: { item_ids: [11] } }, false],
    [
      "a receipt read without the lines it named: it prints every line all the same",
      { ...receipt, job_type: "CUSTOMER_RECEIPT" },
      { job_type: "CUSTOMER_RECEIPT", job_metadata: null },
      true,
    ],
    ["a queued job read with retries none", comanda, { retry_count: null }, true],
    [
      "a failed print read with its one retry",
      failedPrint,
      { status: "FAILED", error_log: failedPrint.error_log, retry_count: 1 },
      true,
    ],
    [
      "a failed print read with retries none: another job",
      failedPrint,
      { status: "FAILED", error_log: failedPrint.error_log, retry_count: null },
      false,
    ],
    [
      "a print read at the same moment, written in another zone",
      { ...comanda, status: "PRINTED", printed_at: "2025-06-01T12:00:00.000Z" },
      { status: "PRINTED", printed_at: "2025-06-01T09:00:00-03:00" },
      true,
    ],
    ["another branch: another terminal's job", comanda, { branch_id: 2 }, false],
    ["another shop: another terminal's job", comanda, { shop_id: 0 }, false],
  ])("a lost job, %s", async (_, sent, read, found) => {
    for (const kind of ["error", "warn", "info"] as const) {
      vi.spyOn(console, kind).mockImplementation(() => {});
    }
    const row = job(41, { ...sent, ...read } as Partial<OrderPrintJob>);
    const mark = { body: [] };
    backend.fake.respond(mark, lost, { body: [row] });
    const outcome = orders.createPrintJob(backend.client, sent);
    if (found) await expect(outcome).resolves.toEqual(asRead(row));
    else await expect(outcome).rejects.toMatchObject({ reason: "not-found-yet" });
  });

  // A completion whose answer was lost and whose payments are not there yet: in doubt.
  const inDoubt = async () => {
    fake.respond(before, GATEWAY, before);
    const failure: unknown = await orders.completePosOrder(client, completion).catch((e) => e);
    expect(failure).toMatchObject({ reason: "not-found-yet" });
    return (failure as UnconfirmedWriteError).doubtId ?? "";
  };
  const calls = () => summarizeRequests(fake.requests).map(({ call }) => call);

  it("never sends a completion again while an earlier one is in doubt, in any split: it looks, and finds it once it lands", async () => {
    for (const kind of ["error", "warn", "info"] as const) {
      vi.spyOn(console, kind).mockImplementation(() => {});
    }
    await inDoubt();
    // Pressed again, with the balance split otherwise: the earlier send is looked up, not sent.
    const other = { ...completion, payments: [pay("DEBIT_CARD", 2004)] };
    fake.respond(before);
    await expect(orders.completePosOrder(client, other)).rejects.toMatchObject({
      reason: "not-found-yet",
    });
    // The earlier send lands: the next press finds it, told as recorded, nothing sent.
    fake.respond(settled([earlier, ...allSent]));
    await expect(orders.completePosOrder(client, other)).resolves.toEqual(
      settled([earlier, ...allSent]).body,
    );
    expect(calls()).toEqual([SETTLEMENT, COMPLETE, SETTLEMENT, SETTLEMENT, SETTLEMENT]);
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });

  it.each([
    [
      "refused as closed: the earlier send is looked up and told as recorded",
      REFUSED,
      { value: settled([earlier, ...allSent]).body },
    ],
    [
      "refused for another reason: the refusal",
      { status: 400, body: { message: "Método de pago inválido: X", code: "P0001" } },
      { failure: "Método de pago inválido: X" },
    ],
  ])("sends a completion said not to be recorded again; %s", async (_, refusal, outcome) => {
    for (const kind of ["error", "warn", "info"] as const) {
      vi.spyOn(console, kind).mockImplementation(() => {});
    }
    const doubtId = await inDoubt();
    useWritesInDoubt.getState().decide(doubtId, "not-recorded");
    // The earlier send landed meanwhile; the repeat goes out and is refused.
    fake.respond(settled([earlier, ...allSent]), refusal, settled([earlier, ...allSent]));
    const repeat = orders.completePosOrder(client, completion);
    if ("value" in outcome) await expect(repeat).resolves.toEqual(outcome.value);
    else await expect(repeat).rejects.toThrow(outcome.failure);
    expect(calls().slice(3)).toEqual(
      "value" in outcome ? [SETTLEMENT, COMPLETE, SETTLEMENT] : [SETTLEMENT, COMPLETE],
    );
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });
});

describe("the order a checkout attempt recorded", () => {
  const detail = records.orderDetail({ id: 11, local_id: 42, total_amount: 150_000 });
  const row = { id: 11, local_id: 42, total_amount: 150_000, paid_amount: 150_000 };
  const found = { orderId: 11, localId: 42, total: 150_000, paid: 150_000 };
  const shapeError = "El servidor respondió sin los datos esperados. Intenta nuevamente.";
  it.each<[string, FakeResponse[], object | null | string]>([
    ["no row: not found", [{ body: [] }], null],
    [
      "a row and its detail read whole",
      [{ body: [row] }, { body: detail }],
      { ...found, detail: asRead(detail) },
    ],
    [
      "a row whose detail can't be read whole: found, with what the row gave",
      [{ body: [{ ...row, local_id: null }] }, { body: { ...detail, items: [{ id: 1 }] } }],
      { ...found, localId: null, detail: null },
    ],
    [
      "a row whose detail read fails: found all the same",
      [{ body: [row] }, DOWN],
      { ...found, detail: null },
    ],
    [
      "a row whose number is a text: found by it as it came",
      [{ body: [{ ...row, local_id: "42" }] }, DOWN],
      { ...found, localId: "42", detail: null },
    ],
    ["an empty record: no proof", [{ body: [{}] }], shapeError],
    ["a null row: no proof", [{ body: [null] }], shapeError],
    ["an id that is no number: no proof", [{ body: [{ id: "x" }] }], shapeError],
    ["an id that is not whole: no proof", [{ body: [{ ...row, id: 12.5 }] }], shapeError],
  ])("%s", async (_, answers, expected) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    // Broken answers are what these cases are about.
    allowAnswerShapeFailures();
    fake.respond(...answers);
    const lookUp = orders.findOrderOfCheckoutAttempt(client, 7, "attempt-1");
    if (typeof expected === "string") await expect(lookUp).rejects.toThrow(expected);
    else await expect(lookUp).resolves.toEqual(expected);
    // Only the order's own columns and the detail function: no table the order detail hides.
    const [query, read] = fake.requests.slice(-answers.length);
    expect(decodeURIComponent(query?.url ?? "")).toMatch(
      /\/rest\/v1\/Order\?select=id,local_id,total_amount,paid_amount&business_id=eq\.7&metadata->posContext->>checkoutAttemptId=eq\.attempt-1&limit=1$/,
    );
    if (read) {
      expect(read.url).toMatch(/\/rpc\/get_order_by_id$/);
      expect(read.body).toEqual({ p_order_id: 11 });
    }
  });
});

describe("order keys and queries", () => {
  const params = { businessId: 7, pageIndex: 1, pageSize: 20, searchQuery: "ana" };
  itMakesKeys([
    [orderKeys.all, ["orders"]],
    [orderKeys.list, ["orders", "list"]],
    [orderKeys.filters(params), ["orders", "list", params]],
    [orderKeys.details, ["orders", "detail"]],
    [orderKeys.detail(5), ["orders", "detail", 5]],
    [orderKeys.payments(5), ["orders", "detail", 5, "payments"]],
  ]);

  itMakesQueries([
    [ordersQuery(client, params), ["orders", "list", params, 1, 20, "ana"], true],
    [
      ordersQuery(client, { businessId: 0 }),
      ["orders", "list", { businessId: 0 }, undefined, undefined, undefined],
      false,
    ],
    [orderDetailQuery(client, 5), ["orders", "detail", 5], true],
    [orderDetailQuery(client, null), ["orders", "detail", 0], false],
    [orderPaymentsQuery(client, 5), ["orders", "detail", 5, "payments"], true],
  ]);
});

describe("order mutations refresh", () => {
  const seeded = [
    ["orders", "list", { businessId: 7 }, 0, 20, ""],
    ["orders", "list", { businessId: 7 }, 1, 20, ""],
    orderKeys.detail(5),
    orderKeys.payments(5),
    ["shifts", "active-currencies", 8],
    ["shifts", "detail", 8],
    ["shifts", "detail", 9],
    ["shifts", "open-shift", 4],
  ];
  const everyOrderKey = seeded.slice(0, 4);
  const ok = [{ body: {} }];
  const sold = [{ body: records.dispatchResult() }];

  itRefreshes(backend, seeded, [
    [
      "a sale in a shift",
      () => useCreatePosOrder(client),
      sale,
      sold,
      [seeded[0], seeded[1], seeded[4], seeded[5]],
    ],
    [
      "a sale without a shift",
      () => useCreatePosOrder(client),
      { ...sale, shiftId: null },
      sold,
      [seeded[0], seeded[1]],
    ],
    [
      "starting",
      () => useStartOrder(client),
      { orderId: 5, businessId: 7 },
      [{ body: { id: 2 } }, { body: records.orderRow() }],
      everyOrderKey,
    ],
    [
      "dispatching",
      () => useDispatchOrder(client),
      { orderId: 5, businessId: 7 },
      [{ body: { id: 4 } }, { body: records.orderRow() }],
      everyOrderKey,
    ],
    [
      "completing",
      () => useCompletePosOrder(client),
      { orderId: 5, businessId: 7, shiftId: null, payments: [] },
      [{ body: READY }, ...ok],
      everyOrderKey,
    ],
    ["cancelling", () => useCancelOrder(client), { orderId: 5, businessId: 7 }, ok, everyOrderKey],
    [
      "a bulk change",
      () => useBulkUpdateOrderStatuses(client),
      { orderIds: [5], businessId: 7, targetStatus: "READY" },
      [{ body: { processed_count: 1, requested_count: 1 } }],
      everyOrderKey,
    ],
    ["a failed sale: nothing", () => useCreatePosOrder(client), sale, [DOWN], []],
  ]);
});

describe("queuing a print job shows it at once", () => {
  const listKey = ["orders", "list", { businessId: 7 }, 0, 20, ""];
  const printStatus = {
    comandaPrinted: false,
    receiptPrinted: true,
    hasErrors: false,
    comandaStatus: "UNPRINTED",
    receiptStatus: "PRINTED",
  };
  const page = records.orderListPage({
    totalCount: 2,
    data: [
      records.orderListRow({ id: 5, printStatus }),
      records.orderListRow({ id: 6, printStatus }),
    ],
  });
  const earlierJob = {
    id: 30,
    job_type: "CUSTOMER_RECEIPT" as const,
    status: "PRINTED" as const,
    created_at: NOW,
    printed_at: NOW,
    error_log: null,
  };
  const detail = records.orderDetail({ id: 5, print_jobs: [earlierJob] });

  async function queue(row: NewOrderPrintJob, answer: FakeResponse) {
    fake.respond({ body: [] }, answer);
    const { queryClient, wrapper } = createQueryWrapper();
    queryClient.setQueryData(listKey, page);
    queryClient.setQueryData(orderKeys.detail(5), detail);
    const { result } = renderHook(() => useCreatePrintJob(client), { wrapper });
    await act(async () => {
      await result.current.mutateAsync(row).catch(() => undefined);
    });
    return {
      list: queryClient.getQueryData<OrderListPage>(listKey),
      detail: queryClient.getQueryData<OrderDetail>(orderKeys.detail(5)),
      invalidated: queryClient.getQueryState(listKey)?.isInvalidated,
    };
  }

  const queuedEntry = (status: string, jobType: string) => ({
    id: expect.any(Number),
    job_type: jobType,
    status,
    created_at: NOW,
    printed_at: null,
    error_log: null,
  });

  it.each([
    ["a kitchen ticket", printJob, { ...printStatus, comandaPrinted: true }, "PENDING"],
    [
      "a receipt",
      { ...printJob, job_type: "CUSTOMER_RECEIPT" as const, status: "PRINTED" as const },
      printStatus,
      "PRINTED",
    ],
    [
      "a failed direct print, which prints nothing",
      { ...printJob, status: "FAILED" as const, error_log: "sin papel", retry_count: 1 },
      printStatus,
      "FAILED",
    ],
  ])("%s", async (_, row, flags, status) => {
    const after = await queue(row, { body: records.printJob({ id: 41 }) });
    expect(after.list?.data).toEqual([
      records.orderListRow({ id: 5, printStatus: flags }),
      records.orderListRow({ id: 6, printStatus }),
    ]);
    expect(after.detail?.print_jobs).toEqual([queuedEntry(status, row.job_type), earlierJob]);
    expect(after.detail?.print_jobs[0]?.id).toBeLessThan(0);
    expect(after.invalidated).toBe(false);
  });

  it("puts the list and the detail back when the insert fails", async () => {
    const after = await queue(printJob, DOWN);
    expect(after.list).toEqual(page);
    expect(after.detail).toEqual(detail);
  });
});
