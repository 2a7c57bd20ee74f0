import type { BackendClient } from "@/data/client";
import { isRefusal } from "@/data/connection";
import {
  DEFAULT_CURRENCY_ID,
  getErrorMessage,
  PrintJobStatus,
  PrintJobType,
  Status,
} from "@/data/domain";
import { embedded, rowOf, rowsOf, unwrap } from "@/data/rows";
import {
  answerWasLost,
  heldParts,
  markOf,
  newRecords,
  OvertakenWriteError,
  sinceMark,
  UnconfirmedWriteError,
  writeOnce,
  type BackendMark,
} from "@/data/write-once";
import { z } from "zod/mini";
import {
  bulkStatusResultSchema,
  dispatchOrderResultSchema,
  orderDetailSchema,
  foundOrderFieldsSchema,
  orderListPageSchema,
  orderPaymentSchema,
  orderPrintJobSchema,
  orderRowSchema,
  orderSettlementSchema,
  type BulkStatusChange,
  type BulkStatusResult,
  type CompleteOrderParams,
  type DispatchOrderParams,
  type DispatchOrderResult,
  type FoundCheckoutOrder,
  type NewOrderPrintJob,
  type OrderDetail,
  type OrderListPage,
  type OrderListParams,
  type OrderPayment,
  type OrderPrintJob,
  type OrderRow,
  type OrderSettlement,
} from "./types";

const NO_ROW = "PGRST116";

export async function listOrders(
  client: BackendClient,
  params: OrderListParams,
): Promise<OrderListPage> {
  const p_params: Partial<OrderListParams> = { ...params };
  if (!p_params.status) delete p_params.status;
  if (!p_params.paymentStatus) delete p_params.paymentStatus;
  const { data, error } = await client.rpc("list_orders_v2", { p_params });
  if (error) {
    console.error("Error calling RPC:", error);
    throw new Error("Failed to fetch orders.", { cause: error });
  }
  return rowOf(orderListPageSchema, data);
}

export async function getOrderById(client: BackendClient, orderId: number): Promise<OrderDetail> {
  const { data, error } = await client.rpc("get_order_by_id", { p_order_id: orderId });
  if (error) throw new Error("Failed to fetch order details", { cause: error });
  if (!data) throw new Error("Order not found");
  return rowOf(orderDetailSchema, data);
}

export async function createPosOrder(
  client: BackendClient,
  { modules, ...params }: DispatchOrderParams,
): Promise<DispatchOrderResult> {
  // A sale that sent lines and got none back is not known to hold them: the checkout then
  // looks the order up instead of taking the answer as recorded.
  const sentLines = Object.keys(params.items).length > 0;
  return rowOf(
    dispatchOrderResultSchema.check(z.refine((sale) => !sentLines || sale.items.length > 0)),
    unwrap(
      await client
        .rpc("dispatch_pos_order", { p_params: params, p_modules: modules ?? {} })
        .single(),
    ),
  );
}

// The order that a charge recorded, found by the attempt id that the charge carried in the
// order's metadata; null when no order holds it. An order added to by the charge holds the id
// of the latest charge that added to it. A row with an id is the sale recorded: its detail is
// then read for the comparison with the sale, and an order whose detail can't be read whole is
// still found, with what its row gave.
export async function findOrderOfCheckoutAttempt(
  client: BackendClient,
  businessId: number,
  attemptId: string,
): Promise<FoundCheckoutOrder | null> {
  const data = unwrap(
    await client
      .from("Order")
      .select("id, local_id, total_amount, paid_amount")
      .eq("business_id", businessId)
      .eq("metadata->posContext->>checkoutAttemptId", attemptId)
      .limit(1),
  );
  const [row] = rowOf(z.array(foundOrderFieldsSchema), data);
  if (row === undefined) return null;
  let detail: OrderDetail | null = null;
  try {
    detail = await getOrderById(client, row.id);
  } catch (error) {
    console.error("Orden del cobro encontrada, pero su detalle no se pudo leer:", row, error);
  }
  return {
    orderId: row.id,
    localId: row.local_id ?? detail?.local_id ?? null,
    total: row.total_amount ?? detail?.total_amount ?? null,
    paid: row.paid_amount ?? detail?.paid_amount ?? null,
    detail,
  };
}

async function moveOrderTo(
  client: BackendClient,
  statusName: "CONFIRMED" | "READY",
  orderId: number,
  businessId: number,
): Promise<OrderRow> {
  const { data: status, error: statusError } = await client
    .from("Status")
    .select("id")
    .eq("name", statusName)
    .single();
  if (statusError && statusError.code !== NO_ROW) throw statusError;
  if (!status) throw new Error(`Estado ${statusName} no encontrado`);
  return rowOf(
    orderRowSchema,
    unwrap(
      await client
        .from("Order")
        .update({
          status_id: rowOf(z.object({ id: z.number() }), status).id,
          updated_at: new Date().toISOString(),
        })
        .eq("id", orderId)
        .eq("business_id", businessId)
        .select()
        .single(),
    ),
  );
}

export function startOrder(
  client: BackendClient,
  orderId: number,
  businessId: number,
): Promise<OrderRow> {
  return moveOrderTo(client, "CONFIRMED", orderId, businessId);
}

export function dispatchOrder(
  client: BackendClient,
  orderId: number,
  businessId: number,
): Promise<OrderRow> {
  return moveOrderTo(client, "READY", orderId, businessId);
}

async function readSettlement(
  client: BackendClient,
  { orderId, businessId }: Pick<CompleteOrderParams, "orderId" | "businessId">,
): Promise<OrderSettlement> {
  const data = unwrap(
    await client
      .from("Order")
      .select(
        `status:Status(name),
        orderpayments:OrderPayment(payment:Payment(id, amount, exchange_rate, currency_id,
          method:PaymentMethod(name)))`,
      )
      .eq("id", orderId)
      .eq("business_id", businessId)
      .single(),
  );
  return rowOf(orderSettlementSchema, data);
}

const paymentsOf = (order: OrderSettlement) =>
  order.orderpayments.flatMap(({ payment }) => (payment ? [payment] : []));

type SettledPayment = ReturnType<typeof paymentsOf>[number];
type SentPayment = CompleteOrderParams["payments"][number];

// A payment as recorded holds one sent when its method (the backend may keep it in another
// case), currency (pesos when it names none), amount and rate are those sent.
const holdsPayment = (payment: SettledPayment, sent: SentPayment) =>
  payment.method?.name.toUpperCase() === sent.method.toUpperCase() &&
  (payment.currency_id ?? DEFAULT_CURRENCY_ID) === sent.currency_id &&
  payment.amount === sent.amount &&
  payment.exchange_rate === sent.exchange_rate;

const CLOSED: string[] = [Status.COMPLETED, Status.CANCELLED];

// What a lost completion made: an order's payments are its own, so the ones it holds now and
// did not hold before the send (`paidBefore`, their ids) were made since, whatever either
// clock says. Each payment sent (one of 0 records nothing) must be one of those. The order
// still open: not recorded yet. Closed with them: recorded. Closed without them: another
// write closed it, and this one can no longer be recorded.
function completionFound(
  sent: CompleteOrderParams,
  paidBefore: readonly number[],
  after: OrderSettlement,
): OrderSettlement | null {
  const status = after.status?.name ?? Status.PENDING;
  if (!CLOSED.includes(status)) return null;
  const made = paymentsOf(after).filter(({ id }) => !paidBefore.includes(id));
  const paid = sent.payments.filter(({ amount }) => amount > 0);
  const allMade = paid.every((payment) => {
    const index = made.findIndex((candidate) => holdsPayment(candidate, payment));
    if (index >= 0) made.splice(index, 1);
    return index >= 0;
  });
  // With nothing to pay, only the completion itself says it was this one.
  if (allMade && (paid.length > 0 || status === Status.COMPLETED)) return after;
  throw new OvertakenWriteError(
    "La orden ya fue cerrada desde otro lugar: tu cobro no quedó registrado.",
    null,
    after,
  );
}

// The backend's refusal of a completion because the order is closed already: after an
// earlier send in doubt, that send may be what closed it.
const closedAlready = (failure: unknown) =>
  isRefusal(failure) && /ya está cerrada/i.test(getErrorMessage(failure));

// Collecting an order's balance twice records its payments twice; and the backend refuses a
// repeat as an order already closed. A lost answer is looked for first, and so is an earlier
// send still in doubt: an order is completed once, so any completion of it is the same write.
export async function completePosOrder(
  client: BackendClient,
  params: CompleteOrderParams,
): Promise<unknown> {
  return writeOnce({
    kind: "order-payment",
    sent: params,
    sameWrite: (earlier, now) =>
      earlier.orderId === now.orderId && earlier.businessId === now.businessId,
    readBefore: async () => paymentsOf(await readSettlement(client, params)).map(({ id }) => id),
    send: async () => unwrap(await client.rpc("complete_pos_order", { p_params: params })),
    findSent: async ({ sent, before }) =>
      completionFound(sent, before, await readSettlement(client, sent)),
    inDoubt: (failure, repeat) => answerWasLost(failure) || (repeat && closedAlready(failure)),
    whereToCheck: "Revisá los pagos de la orden en Historial de Órdenes antes de repetir.",
  });
}

export async function cancelOrder(
  client: BackendClient,
  orderId: number,
  _businessId: number,
  operatorId?: number | null,
  reason?: string | null,
): Promise<unknown> {
  return unwrap(
    await client.rpc("cancel_order", {
      p_order_id: orderId,
      ...(operatorId ? { p_operator_id: operatorId } : {}),
      ...(reason ? { p_cancel_reason: reason } : {}),
    }),
  );
}

export async function getOrderPayments(
  client: BackendClient,
  orderId: number,
): Promise<OrderPayment[]> {
  const data = unwrap(
    await client
      .from("OrderPayment")
      .select(
        `payment:Payment(id, amount, created_at, exchange_rate,
        currency:SupportedCurrencies(name), method:PaymentMethod(name))`,
      )
      .eq("order_id", orderId),
  );
  // The order's payments are parts of it: read whole, or the list fails.
  return rowOf(z.array(z.object({ payment: embedded(orderPaymentSchema) })), data).flatMap(
    (link) => (link.payment ? [link.payment] : []),
  );
}

const BULK_UPDATE_MISSING_PARAMETERS = "Missing required parameters for bulk update.";
const BULK_COMPLETE_NEEDS_METHOD = "Un método de pago es requerido para completar órdenes.";

export async function bulkUpdateOrderStatuses(
  client: BackendClient,
  { orderIds, businessId, targetStatus, paymentMethodName }: BulkStatusChange,
): Promise<BulkStatusResult> {
  if (orderIds.length === 0 || !businessId || !targetStatus) {
    throw new Error(BULK_UPDATE_MISSING_PARAMETERS);
  }
  if (targetStatus === "COMPLETED" && !paymentMethodName) {
    throw new Error(BULK_COMPLETE_NEEDS_METHOD);
  }
  const { data, error } = await client.rpc("bulk_update_order_statuses", {
    p_order_ids: orderIds,
    p_business_id: businessId,
    p_target_status_name: targetStatus,
    ...(paymentMethodName ? { p_payment_method_name: paymentMethodName } : {}),
  });
  if (error) {
    throw new Error(error.message || "Error al procesar la actualización masiva.", {
      cause: error,
    });
  }
  const { processed_count, requested_count } = rowOf(bulkStatusResultSchema, data);
  return { processed_count, requested_count };
}

// How many of an order's newest jobs of one kind mark where the backend stood before a job is
// sent: only the newest time bounds the look-up, and jobs made at that very time must be among
// the ids read.
const MARK_JOBS = 100;

const jobsOfKind = (client: BackendClient, row: NewOrderPrintJob, columns: string) =>
  client
    .from("OrderPrintJob")
    .select(columns)
    .eq("order_id", row.order_id)
    .eq("business_id", row.business_id)
    .eq("job_type", row.job_type);

// Where the backend stood, on its own clock, among the order's jobs of the row's kind.
async function jobsMark(client: BackendClient, row: NewOrderPrintJob): Promise<BackendMark> {
  const data = unwrap(
    await jobsOfKind(client, row, "id, created_at")
      .order("created_at", { ascending: false })
      .limit(MARK_JOBS),
  );
  return markOf(data);
}

// The order's jobs of the row's kind made since the mark and not among those it read, oldest
// first, each read whole: one that can't be read might be the lost job, so the look-up fails
// instead of calling it not found.
async function jobsMadeSince(
  client: BackendClient,
  row: NewOrderPrintJob,
  mark: BackendMark,
): Promise<OrderPrintJob[]> {
  const data = unwrap(
    await sinceMark(jobsOfKind(client, row, "*"), mark).order("created_at", { ascending: true }),
  );
  return newRecords(orderPrintJobSchema, data, mark.ids);
}

const sameTime = (read: string | null, sent: string | null | undefined) =>
  (read === null ? null : Date.parse(read)) === (sent ? Date.parse(sent) : null);

const sameIds = (read: readonly number[], sent: readonly number[]) =>
  heldParts(sent, read, (a, b) => a === b) === "whole";

// Whether a job holds every field a row sent, both read as the queue reads a job: no reprint
// mark is none, no retries are 0, and a receipt prints every line whatever lines it names. A
// queued job is the spoolers' to claim and print, so its status and what its printing records
// may have moved on; a printed or failed one is never changed again.
function holdsJob(job: OrderPrintJob, row: NewOrderPrintJob): boolean {
  const sameJob =
    job.branch_id === row.branch_id &&
    job.shop_id === row.shop_id &&
    job.job_metadata.is_reprint === (row.job_metadata.is_reprint ?? false) &&
    (row.job_type === PrintJobType.CUSTOMER_RECEIPT ||
      sameIds(job.job_metadata.item_ids, row.job_metadata.item_ids));
  if (!sameJob || row.status === PrintJobStatus.PENDING) return sameJob;
  return (
    job.status === row.status &&
    sameTime(job.printed_at, row.printed_at) &&
    job.error_log === (row.error_log ?? null) &&
    job.retry_count === (row.retry_count ?? 0)
  );
}

// A job queued twice prints its ticket twice, and a print recorded twice counts twice in the
// order's print state: a lost answer is looked for (every field sent, among the jobs made since
// the send) before the job can be sent again.
export async function createPrintJob(
  client: BackendClient,
  row: NewOrderPrintJob,
): Promise<OrderPrintJob> {
  try {
    return await writeOnce({
      kind: "print-job",
      sent: row,
      readBefore: () => jobsMark(client, row),
      send: async () =>
        rowOf(
          orderPrintJobSchema,
          unwrap(await client.from("OrderPrintJob").insert(row).select().single()),
        ),
      findSent: async ({ sent, before }) =>
        (await jobsMadeSince(client, sent, before)).find((job) => holdsJob(job, sent)) ?? null,
      whereToCheck: "Revisá las impresiones de la orden en Historial de Órdenes antes de repetir.",
    });
  } catch (error) {
    if (error instanceof UnconfirmedWriteError) throw error;
    throw new Error("Failed to create print job", { cause: error });
  }
}

export async function listPrintJobs(
  client: BackendClient,
  { businessId, status }: { businessId: number; status?: PrintJobStatus | null },
): Promise<OrderPrintJob[]> {
  let query = client.from("OrderPrintJob").select("*").eq("business_id", businessId);
  if (status) query = query.eq("status", status);
  const { data, error } = await query.order("created_at", { ascending: true });
  if (error) throw new Error("Failed to list print jobs", { cause: error });
  return rowsOf(orderPrintJobSchema, data);
}

export async function updatePrintJob(
  client: BackendClient,
  jobId: number,
  changes: Partial<Omit<OrderPrintJob, "id">>,
): Promise<OrderPrintJob> {
  const { data, error } = await client
    .from("OrderPrintJob")
    .update(changes)
    .eq("id", jobId)
    .select()
    .single();
  if (error) throw new Error("Failed to update print job", { cause: error });
  return rowOf(orderPrintJobSchema, data);
}

// The claim is one conditional update, so of several terminals exactly one gets the job;
// the others find no PENDING row and skip it.
export async function claimPrintJob(
  client: BackendClient,
  jobId: number,
): Promise<OrderPrintJob | null> {
  const { data, error } = await client
    .from("OrderPrintJob")
    .update({ status: "PRINTED", printed_at: new Date().toISOString() })
    .eq("id", jobId)
    .eq("status", "PENDING")
    .select()
    .single();
  if (error) {
    if (error.code === NO_ROW) return null;
    throw new Error("Failed to claim print job", { cause: error });
  }
  return rowOf(orderPrintJobSchema, data);
}
