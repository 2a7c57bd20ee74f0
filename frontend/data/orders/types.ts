// Order and print-job records as the backend functions and tables give them. Money in cents.
import { z } from "zod/mini";
import {
  BaseUnit,
  calculateLineTotal,
  PrintJobStatus,
  PrintJobType,
  Status,
  type OrderNumber,
  type PaymentMethodName,
} from "@/data/domain";
import { orderNumberSchema, recordIdSchema } from "@/data/ids";
import { embedded, listIn, orElse, rowsIn, whenReadable } from "@/data/rows";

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
  id: recordIdSchema,
  // Without a number of its own the order goes by its id, as its detail and tickets do.
  localId: whenReadable(orderNumberSchema),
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

// Shown or printed only when there (a note, a unit, a choice's price, a line's kitchen state).
const shownText = whenReadable(z.string());
const shownNumber = whenReadable(z.number());

const orderLineFields = z.object({
  id: recordIdSchema,
  // The line it is a part of, when it names one of the order's lines (see `orderLinesSchema`).
  parent_item_id: whenReadable(z.number()),
  quantity: optionalNumber,
  name_at_order: optionalText,
  price_at_order: shownNumber,
  total_price: shownNumber,
  note: shownText,
  item: whenReadable(embedded(z.object({ base_unit: shownText }))),
  // A choice prints as its group and option, each when there; its price shows only when above 0.
  modifiers: listIn(
    z.object({
      group_name: shownText,
      option_name: shownText,
      price_delta: shownNumber,
    }),
  ),
  metadata: whenReadable(z.object({ print_status: shownText })),
});
const orderLineSchema = z.pipe(orderLineFields, z.transform(withShownFallbacks));
type OrderLine = z.output<typeof orderLineSchema>;

// A line is shown with quantity 1 when it records none, and as "Producto" without a name (or
// with an empty one). What it records is kept beside them: a comparison with what was sold
// reads that, never the fallbacks.
function withShownFallbacks<Line extends { quantity: number | null; name_at_order: string | null }>(
  line: Line,
) {
  const name = line.name_at_order?.trim() ? line.name_at_order : null;
  return {
    ...line,
    quantity: line.quantity ?? 1,
    name_at_order: name ?? "Producto",
    recorded: { quantity: line.quantity, name },
  };
}

// A combo's component shows only its quantity and name, under its combo: no amount of its own
// is read, so it needs no price.
export type OrderComponentLine = OrderLine & { parent_item_id: number };
// A line of the sale, with the amount it shows and prints.
export type OrderSaleLine = OrderLine & { parent_item_id: null; amount: number };
export type OrderDetailItem = OrderComponentLine | OrderSaleLine;

// A line of the sale shows and prints its amount: its total, or, when none was stored (or 0),
// its price for its quantity; null when it has neither.
function saleAmount(line: OrderLine): number | null {
  if (line.total_price) return line.total_price;
  if (line.price_at_order === null) return null;
  const unit = line.item?.base_unit ?? BaseUnit.UNIT;
  return calculateLineTotal(line.price_at_order, line.quantity, unit);
}

// An order's lines with their parents as they stand: a line is a part of another only when it
// names another line of the list. A line whose parent is 0, or a line the list doesn't hold,
// reads as a line of its own (no parent), and is shown and printed as one, never dropped as the
// part of nothing.
export function partsNamed<Line extends { id: number; parent_item_id?: number | null }>(
  lines: readonly Line[],
): Line[] {
  const ids = new Set(lines.map((line) => line.id));
  return lines.map((line) => {
    const parent = line.parent_item_id ?? null;
    const isPart = parent !== null && parent !== line.id && ids.has(parent);
    return isPart || parent === null ? line : { ...line, parent_item_id: null };
  });
}

// An order's lines, read together: which are parts of a combo depends on the lines the order
// holds. A line of the sale without an amount can't be shown without a wrong one, so it makes
// the order unreadable.
export const orderLinesSchema = z.pipe(
  listIn(orderLineSchema),
  z.transform((lines, context): OrderDetailItem[] => {
    const read: OrderDetailItem[] = [];
    for (const line of partsNamed(lines)) {
      if (line.parent_item_id !== null) {
        read.push({ ...line, parent_item_id: line.parent_item_id });
        continue;
      }
      const amount = saleAmount(line);
      if (amount === null) {
        context.issues.push({
          code: "custom",
          message: "a line without its total needs its price",
          input: line,
        });
        return z.NEVER;
      }
      read.push({ ...line, parent_item_id: null, amount });
    }
    return read;
  }),
);

export const isSaleLine = (line: OrderDetailItem): line is OrderSaleLine =>
  line.parent_item_id === null;

const shownNamed = whenReadable(embedded(namedSchema));

// An order as one record: its lines and payments are read with it, and so are its total and
// paid amount, which have no stand-in: a record that lacks any of them can't be read, rather
// than being shown, summed or printed without it. What shows only on a condition (a discount,
// a surcharge, an address, a booking's dates, the print state) is read with that condition.
export const orderDetailSchema = z.object({
  id: recordIdSchema,
  // Without a number of its own the order goes by its id (`orderNumber`).
  local_id: whenReadable(orderNumberSchema),
  // Without a date the screens say "---".
  created_at: shownText,
  source: shownText,
  status: orderStatusSchema,
  total_amount: z.number(),
  paid_amount: z.number(),
  // Without it the panel takes the total less the delivery.
  subtotal_amount: shownNumber,
  // Shown and applied only when above 0.
  discount_total: shownNumber,
  surcharge_total: shownNumber,
  customer_note: shownText,
  customer: whenReadable(embedded(z.object({ full_name: shownText, phone: shownText }))),
  owner: whenReadable(embedded(z.object({ full_name: shownText }))),
  // Its tickets print its name, or "Negocio" without one.
  business: embedded(z.object({ id: z.number(), name: shownText })),
  // A job queued from the order goes under its shop's branch, else under the terminal's.
  shop: embedded(z.object({ id: z.number(), branch_id: shownNumber })),
  operator: shownNamed,
  payments: listIn(
    z.object({
      // A payment without a method prints with the card label; without a currency, in ARS.
      method: shownNamed,
      amount: z.number(),
      currency: shownNamed,
      exchange_rate: orElse(z.number(), 1),
    }),
  ),
  deliveries: listIn(
    z.object({
      logistic: shownNamed,
      // Shown only when above 0 (a pickup has none); the subtotal is the total less it only when
      // the order gives no subtotal.
      price: shownNumber,
      // Shown as street name, number and apartment; the number as the backend keeps it.
      address: whenReadable(
        embedded(
          z.object({
            street_name: z.string(),
            street_number: whenReadable(
              z.pipe(
                z.union([z.string(), z.number()]),
                z.transform((number) => String(number)),
              ),
            ),
            apartment: shownText,
          }),
        ),
      ),
    }),
  ),
  // A booking's dates show only when its period parses.
  bookings: whenReadable(listIn(z.object({ period: shownText })), []),
  metadata: whenReadable(
    z.object({
      printStatus: whenReadable(z.object({ comandaStatus: shownText })),
      posContext: whenReadable(
        z.object({
          tableId: shownNumber,
          dinersCount: shownNumber,
          customerNameAdhoc: shownText,
        }),
      ),
    }),
  ),
  print_jobs: whenReadable(listIn(orderDetailPrintJobSchema), []),
  items: orderLinesSchema,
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

// The recorded sale: without its order id (a real one) and number the sale is not known to be
// recorded, so an answer without them is refused. Its lines are the order's lines: a line whose
// parent is none of them is a line of its own.
export const dispatchOrderResultSchema = z.object({
  orderId: recordIdSchema,
  localId: orderNumberSchema,
  items: z.pipe(
    z.array(z.looseObject({ id: z.number(), parent_item_id: z.optional(z.nullable(z.number())) })),
    z.transform((lines) => partsNamed(lines)),
  ),
});
export type DispatchOrderResult = z.infer<typeof dispatchOrderResultSchema>;

// An `Order` row found by the checkout attempt it recorded. Only a readable id makes it the
// proof that the sale is recorded: a row without one is an answer of another shape, never a
// found order. What else the row gives is read where it can be.
export const foundOrderFieldsSchema = z.object({
  id: recordIdSchema,
  local_id: z.catch(z.nullable(orderNumberSchema), null),
  total_amount: z.catch(z.nullable(z.number()), null),
  paid_amount: z.catch(z.nullable(z.number()), null),
});

// An order found by the checkout attempt it recorded, with its detail when that could be read
// whole (`get_order_by_id`); found, the sale is recorded either way.
export interface FoundCheckoutOrder {
  orderId: number;
  localId: OrderNumber | null;
  total: number | null;
  paid: number | null;
  detail: OrderDetail | null;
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

// An order as the look-up for a lost completion reads it: its status and every payment with
// what it recorded. A payment's currency is pesos when it names none.
export const orderSettlementSchema = z.object({
  status: embedded(namedSchema),
  orderpayments: listIn(
    z.object({
      payment: embedded(
        z.object({
          id: z.number(),
          amount: z.number(),
          exchange_rate: orElse(z.number(), 1),
          currency_id: optionalNumber,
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

// Only a kitchen reprint says it is one: a job without the mark is none.
const printJobMetadataSchema = z.object({
  item_ids: orElse(z.array(z.number()), [] as number[]),
  is_reprint: orElse(z.boolean(), false),
});
// Without the lines it names, a job prints every top-level line of its order.
const everyLine: z.output<typeof printJobMetadataSchema> = { item_ids: [], is_reprint: false };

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
  // A job never tried again has no retries.
  retry_count: orElse(z.number(), 0),
  job_metadata: orElse(printJobMetadataSchema, everyLine),
});
export type OrderPrintJob = z.infer<typeof orderPrintJobSchema>;

// The row a caller queues: the backend assigns the id and the creation time, and a job that is
// no reprint may leave the mark out.
export type NewOrderPrintJob = Omit<
  OrderPrintJob,
  "id" | "created_at" | "printed_at" | "error_log" | "retry_count" | "job_metadata"
> &
  Partial<Pick<OrderPrintJob, "printed_at" | "error_log" | "retry_count">> & {
    job_metadata: { item_ids: number[]; is_reprint?: boolean };
  };

export const orderRowSchema = z.looseObject({
  id: z.number(),
  business_id: z.number(),
  status_id: z.number(),
  updated_at: z.string(),
});
export type OrderRow = z.infer<typeof orderRowSchema>;
