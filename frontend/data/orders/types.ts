// Order and print-job records as the backend functions and tables give them. Money in cents.
import { z } from "zod/mini";
import { PrintJobStatus, PrintJobType, Status, type PaymentMethodName } from "@/data/domain";
import { embedded, listIn, orElse, rowsIn } from "@/data/rows";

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

// An order's status: a record, or a list whose first element counts; PENDING when absent.
// Its name is the backend's and is shown as it comes.
const orderStatusSchema = z.pipe(
  embedded(namedSchema),
  z.transform((status) => status ?? { name: Status.PENDING }),
);

const optionalText = orElse(z.nullable(z.string()), null);
const optionalNumber = orElse(z.nullable(z.number()), null);

export const orderListRowSchema = z.object({
  id: z.number(),
  localId: z.number(),
  // Without a date the list says it doesn't know it.
  createdAt: orElse(z.string(), ""),
  // A record, or a list whose first element counts; the screens read its name.
  customer: orElse(z.unknown(), null),
  totalAmount: orElse(z.number(), 0),
  paidAmount: z.number(),
  shopId: optionalNumber,
  terminalId: optionalNumber,
  status: orderStatusSchema,
  printStatus: orderPrintStatusSchema,
});
export type OrderListRow = z.infer<typeof orderListRowSchema>;

// The backend answers nothing, or no list, for a page without orders: an empty page.
export const orderListPageSchema = z.pipe(
  z.nullish(z.object({ totalCount: orElse(z.number(), 0), data: rowsIn(orderListRowSchema) })),
  z.transform((page) => page ?? { totalCount: 0, data: [] }),
);
export type OrderListPage = z.infer<typeof orderListPageSchema>;

export const orderDetailPrintJobSchema = z.object({
  id: z.number(),
  job_type: z.enum(PrintJobType),
  status: z.enum(PrintJobStatus),
  created_at: z.string(),
  printed_at: optionalText,
  error_log: optionalText,
});
export type OrderDetailPrintJob = z.infer<typeof orderDetailPrintJobSchema>;

export const orderDetailItemSchema = z.object({
  id: z.number(),
  parent_item_id: optionalNumber,
  quantity: orElse(z.number(), 1),
  // A line kept without a name, or with an empty one, reads "Producto".
  name_at_order: z.pipe(
    orElse(z.string(), ""),
    z.transform((name) => (name.trim() === "" ? "Producto" : name)),
  ),
  price_at_order: z.number(),
  // Without it the line's amount is its price for its quantity (orderLineAmount).
  total_price: optionalNumber,
  note: optionalText,
  item: embedded(z.object({ base_unit: optionalText })),
  modifiers: listIn(
    z.object({
      group_name: optionalText,
      option_name: z.string(),
      price_delta: z.number(),
    }),
  ),
  metadata: orElse(z.nullable(z.object({ print_status: z.optional(z.string()) })), null),
});
export type OrderDetailItem = z.infer<typeof orderDetailItemSchema>;

// An order as one record: its lines, payments and deliveries are read with it, and so are its
// money fields, which have no stand-in: a record that lacks any of them can't be read, rather
// than being shown, summed or printed without it.
export const orderDetailSchema = z.object({
  id: z.number(),
  // Without a number of its own the order goes by its id (`orderNumber`).
  local_id: optionalNumber,
  // Without a date the screens say "---".
  created_at: optionalText,
  source: optionalText,
  status: orderStatusSchema,
  total_amount: z.number(),
  paid_amount: z.number(),
  // Without it the panel takes the total less the delivery.
  subtotal_amount: optionalNumber,
  discount_total: z.number(),
  surcharge_total: z.number(),
  customer_note: optionalText,
  customer: embedded(z.object({ full_name: optionalText, phone: optionalText })),
  owner: embedded(z.object({ full_name: optionalText })),
  business: embedded(z.object({ id: z.number(), name: z.string() })),
  shop: embedded(z.object({ id: z.number(), branch_id: z.number() })),
  operator: embedded(namedSchema),
  payments: listIn(
    z.object({
      method: embedded(namedSchema),
      amount: z.number(),
      currency: embedded(namedSchema),
      exchange_rate: orElse(z.number(), 1),
    }),
  ),
  deliveries: listIn(
    z.object({
      logistic: embedded(namedSchema),
      price: z.number(),
      address: embedded(
        z.object({
          street_name: z.string(),
          street_number: z.string(),
          apartment: optionalText,
        }),
      ),
    }),
  ),
  bookings: listIn(z.object({ period: z.string() })),
  metadata: orElse(
    z.nullable(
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
    null,
  ),
  print_jobs: listIn(orderDetailPrintJobSchema),
  items: listIn(orderDetailItemSchema),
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

// The recorded sale: without its order id (a real one, above 0) and number the sale is not
// known to be recorded, so an answer without them is refused.
export const dispatchOrderResultSchema = z.object({
  orderId: z.number().check(z.positive()),
  localId: z.number(),
  items: z.array(
    z.looseObject({ id: z.number(), parent_item_id: z.optional(z.nullable(z.number())) }),
  ),
});
export type DispatchOrderResult = z.infer<typeof dispatchOrderResultSchema>;

// A line of an order found by the checkout attempt it recorded, as the till compares it with its
// cart. A combo's component (with a parent) needs only its ids; a line of the sale also its name,
// quantity, price and chosen options, read as the order's detail reads them.
const recordedOrderItemSchema = z.union([
  z.object({
    id: z.number(),
    parent_item_id: z.number(),
  }),
  z.object({
    id: z.number(),
    parent_item_id: orElse(z.null(), null),
    quantity: orElse(z.number(), 1),
    name_at_order: orElse(z.string(), "Producto"),
    price_at_order: z.number(),
    item: embedded(z.object({ base_unit: optionalText })),
    // An option deleted since leaves its id null: the line then matches no cart line.
    modifiers: orElse(z.array(z.object({ option_id: z.nullable(z.number()) })), []),
  }),
]);
export type RecordedOrderItem = z.infer<typeof recordedOrderItemSchema>;

// The order a checkout attempt recorded, read whole: with its number, its total and every line.
export const recordedOrderSchema = z.object({
  id: z.number(),
  local_id: z.number(),
  total_amount: z.number(),
  items: z.array(recordedOrderItemSchema),
});

// What can be read of an order found by its checkout attempt that can't be read whole.
export const foundOrderFieldsSchema = z.object({
  id: z.catch(z.nullable(z.number()), null),
  local_id: z.catch(z.nullable(z.number()), null),
  total_amount: z.catch(z.nullable(z.number()), null),
});

// An order found by the checkout attempt it recorded. Found, the sale is recorded, even when the
// order can't be read whole: `whole` is then null and the rest is what could be read of it.
export interface FoundCheckoutOrder {
  orderId: number | null;
  localId: number | null;
  total: number | null;
  whole: { orderId: number; localId: number; total: number; items: RecordedOrderItem[] } | null;
}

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
  created_at: optionalText,
  exchange_rate: orElse(z.number(), 1),
  currency: embedded(namedSchema),
  method: embedded(namedSchema),
});
export type OrderPayment = z.infer<typeof orderPaymentSchema>;

// An order as the look-up for a lost completion reads it: its status, when it last changed,
// and every payment with what it recorded.
export const orderSettlementSchema = z.object({
  status: embedded(namedSchema),
  updated_at: z.nullable(z.string()),
  orderpayments: listIn(
    z.object({
      payment: embedded(
        z.object({
          id: z.number(),
          amount: z.number(),
          created_at: z.string(),
          exchange_rate: orElse(z.number(), 1),
          currency_id: z.nullable(z.number()),
          shift_id: z.nullable(z.number()),
          method: embedded(namedSchema),
        }),
      ),
    }),
  ),
});
export type OrderSettlement = z.infer<typeof orderSettlementSchema>;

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

const printJobMetadataSchema = z.object({
  item_ids: orElse(z.array(z.number()), [] as number[]),
  is_reprint: z.optional(z.boolean()),
});
// Without the lines it names, a job prints every top-level line of its order.
const everyLine: z.output<typeof printJobMetadataSchema> = { item_ids: [] };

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
  job_metadata: orElse(printJobMetadataSchema, everyLine),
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
