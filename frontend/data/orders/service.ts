import type { BackendClient } from "@/data/client";
import type { PrintJobStatus } from "@/data/domain";
import { embedded, rowOf, rowsOf, unwrap } from "@/data/rows";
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

export async function completePosOrder(
  client: BackendClient,
  params: CompleteOrderParams,
): Promise<unknown> {
  return unwrap(await client.rpc("complete_pos_order", { p_params: params }));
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

export async function createPrintJob(
  client: BackendClient,
  row: NewOrderPrintJob,
): Promise<OrderPrintJob> {
  const { data, error } = await client.from("OrderPrintJob").insert(row).select().single();
  if (error) throw new Error("Failed to create print job", { cause: error });
  return rowOf(orderPrintJobSchema, data);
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
