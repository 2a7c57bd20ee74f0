// Order and print-job records as the backend functions and tables give them. Money in cents.
import { z } from "zod/mini";
import { PrintJobStatus, PrintJobType, type PaymentMethodName } from "@/data/domain";

export interface OrderListParams {
  businessId: number;
  userId?: string | null;
  day?: string | null;
  resourceId?: number | string | null;
  terminalId?: number | null;
  status?: string | null;
  paymentStatus?: string | null;
  hasDelivery?: boolean | null;
  hasPayment?: boolean | null;
  searchQuery?: string | null;
  pageIndex?: number;
  pageSize?: number;
}

export const orderPrintStatusSchema = z.object({
  comandaPrinted: z.boolean(),
  receiptPrinted: z.boolean(),
  hasErrors: z.boolean(),
  comandaStatus: z.string(),
  receiptStatus: z.string(),
});
export type OrderPrintStatus = z.infer<typeof orderPrintStatusSchema>;

const namedSchema = z.object({ name: z.string() });

export const orderListRowSchema = z.object({
  id: z.number(),
  localId: z.number(),
  createdAt: z.string(),
  customer: z.unknown(),
  totalAmount: z.number(),
  paidAmount: z.number(),
  shopId: z.nullable(z.number()),
  terminalId: z.nullable(z.number()),
  status: z.nullable(namedSchema),
  printStatus: orderPrintStatusSchema,
});
export type OrderListRow = z.infer<typeof orderListRowSchema>;

export const orderListPageSchema = z.object({
  totalCount: z.number(),
  data: z.array(orderListRowSchema),
});
export type OrderListPage = z.infer<typeof orderListPageSchema>;

export const orderDetailPrintJobSchema = z.object({
  id: z.number(),
  job_type: z.enum(PrintJobType),
  status: z.enum(PrintJobStatus),
  created_at: z.string(),
  printed_at: z.nullable(z.string()),
  error_log: z.nullable(z.string()),
});
export type OrderDetailPrintJob = z.infer<typeof orderDetailPrintJobSchema>;

export const orderDetailItemSchema = z.object({
  id: z.number(),
  parent_item_id: z.nullable(z.number()),
  quantity: z.number(),
  name_at_order: z.string(),
  price_at_order: z.number(),
  total_price: z.number(),
  note: z.nullable(z.string()),
  item: z.nullable(z.object({ base_unit: z.nullable(z.string()) })),
  modifiers: z.nullable(
    z.array(
      z.object({
        group_name: z.nullable(z.string()),
        option_name: z.string(),
        price_delta: z.number(),
      }),
    ),
  ),
  metadata: z.nullable(z.object({ print_status: z.optional(z.string()) })),
});
export type OrderDetailItem = z.infer<typeof orderDetailItemSchema>;

export const orderDetailSchema = z.object({
  id: z.number(),
  local_id: z.number(),
  created_at: z.string(),
  source: z.nullable(z.string()),
  status: z.nullable(namedSchema),
  total_amount: z.number(),
  paid_amount: z.number(),
  subtotal_amount: z.nullable(z.number()),
  discount_total: z.nullable(z.number()),
  surcharge_total: z.nullable(z.number()),
  customer_note: z.nullable(z.string()),
  customer: z.nullable(
    z.object({ full_name: z.nullable(z.string()), phone: z.nullable(z.string()) }),
  ),
  owner: z.nullable(z.object({ full_name: z.nullable(z.string()) })),
  business: z.nullable(z.object({ id: z.number(), name: z.string() })),
  shop: z.nullable(z.object({ id: z.number(), branch_id: z.number() })),
  operator: z.nullable(namedSchema),
  payments: z.array(
    z.object({
      method: z.nullable(namedSchema),
      amount: z.number(),
      currency: z.nullable(namedSchema),
      exchange_rate: z.number(),
    }),
  ),
  deliveries: z.array(
    z.object({
      logistic: z.nullable(namedSchema),
      price: z.number(),
      address: z.nullable(
        z.object({
          street_name: z.string(),
          street_number: z.string(),
          apartment: z.nullable(z.string()),
        }),
      ),
    }),
  ),
  bookings: z.array(z.object({ period: z.string() })),
  metadata: z.nullable(
    z.object({
      printStatus: z.optional(z.object({ comandaStatus: z.optional(z.string()) })),
      posContext: z.optional(
        z.object({
          tableId: z.optional(z.number()),
          dinersCount: z.optional(z.number()),
          customerNameAdhoc: z.optional(z.string()),
        }),
      ),
    }),
  ),
  print_jobs: z.array(orderDetailPrintJobSchema),
  items: z.array(orderDetailItemSchema),
});
export type OrderDetail = z.infer<typeof orderDetailSchema>;

export interface DispatchOrderItem {
  id: number;
  quantity: number;
  price: number;
  name: string;
  modifier_option_ids: number[];
  is_global: boolean;
  is_new_local: boolean;
  global_item_id: number | null;
  barcode: string | null;
  base_unit: string;
  note: string | null;
}

export interface DispatchOrderParams {
  orderId?: number;
  businessId: number;
  shopId: number;
  terminalId: number;
  operatorId: number;
  shiftId: number | null;
  paymentMethod?: PaymentMethodName;
  payments?: unknown[];
  totalAmount: number;
  customerNote: string;
  items: Record<string, DispatchOrderItem>;
  // The attempt id lets a sale whose answer was lost be found again (findOrderOfCheckoutAttempt).
  metadata: { posContext?: { customerNameAdhoc?: string; checkoutAttemptId?: string } };
  priceListId: number | null;
  discountTotal: number;
  surchargeTotal: number;
  modules?: Record<string, unknown>;
}

// The recorded sale: without its order id and number the sale is not known to be recorded,
// so an answer without them is refused.
export const dispatchOrderResultSchema = z.object({
  orderId: z.number(),
  localId: z.number(),
  items: z.array(
    z.looseObject({ id: z.number(), parent_item_id: z.optional(z.nullable(z.number())) }),
  ),
});
export type DispatchOrderResult = z.infer<typeof dispatchOrderResultSchema>;

// An order found by the checkout attempt it recorded, with its lines as the sale's answer has
// them.
export const recordedOrderSchema = z.object({
  id: z.number(),
  local_id: z.number(),
  items: dispatchOrderResultSchema.shape.items,
});

export interface CompleteOrderParams {
  orderId: number;
  businessId: number;
  shiftId: number | null;
  payments: {
    method: PaymentMethodName;
    currency_id: number;
    amount: number;
    exchange_rate: number;
  }[];
}

export const orderPaymentSchema = z.object({
  id: z.number(),
  amount: z.number(),
  created_at: z.string(),
  exchange_rate: z.number(),
  currency: z.nullable(namedSchema),
  method: z.nullable(namedSchema),
});
export type OrderPayment = z.infer<typeof orderPaymentSchema>;

export interface BulkStatusChange {
  orderIds: number[];
  businessId: number;
  targetStatus: string;
  paymentMethodName?: PaymentMethodName | null;
}

export const bulkStatusResultSchema = z.object({
  processed_count: z.number(),
  requested_count: z.number(),
});
export type BulkStatusResult = z.infer<typeof bulkStatusResultSchema>;

export const orderPrintJobSchema = z.object({
  id: z.number(),
  order_id: z.number(),
  business_id: z.number(),
  branch_id: z.number(),
  shop_id: z.number(),
  job_type: z.enum(PrintJobType),
  status: z.enum(PrintJobStatus),
  created_at: z.string(),
  printed_at: z.nullable(z.string()),
  error_log: z.nullable(z.string()),
  retry_count: z.number(),
  job_metadata: z.object({ item_ids: z.array(z.number()), is_reprint: z.optional(z.boolean()) }),
});
export type OrderPrintJob = z.infer<typeof orderPrintJobSchema>;

// The row a caller queues: the backend assigns the id and the creation time.
export type NewOrderPrintJob = Omit<
  OrderPrintJob,
  "id" | "created_at" | "printed_at" | "error_log" | "retry_count"
> &
  Partial<Pick<OrderPrintJob, "printed_at" | "error_log" | "retry_count">>;

export const orderRowSchema = z.looseObject({
  id: z.number(),
  business_id: z.number(),
  status_id: z.number(),
  updated_at: z.string(),
});
export type OrderRow = z.infer<typeof orderRowSchema>;
