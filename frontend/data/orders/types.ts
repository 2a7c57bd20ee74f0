// Order and print-job records as the backend functions and tables give them. Money in cents.
import type { PaymentMethodName, PrintJobStatus, PrintJobType } from "@/data/domain";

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

export interface OrderPrintStatus {
  comandaPrinted: boolean;
  receiptPrinted: boolean;
  hasErrors: boolean;
  comandaStatus: string;
  receiptStatus: string;
}

export interface OrderListRow {
  id: number;
  localId: number;
  createdAt: string;
  customer: unknown;
  totalAmount: number;
  paidAmount: number;
  shopId: number | null;
  terminalId: number | null;
  status: { name: string } | null;
  printStatus: OrderPrintStatus;
}

export interface OrderListPage {
  totalCount: number;
  data: OrderListRow[];
}

export interface OrderDetailPrintJob {
  id: number;
  job_type: PrintJobType;
  status: PrintJobStatus;
  created_at: string;
  printed_at: string | null;
  error_log: string | null;
}

export interface OrderDetailItem {
  id: number;
  parent_item_id: number | null;
  quantity: number;
  name_at_order: string;
  price_at_order: number;
  total_price: number;
  note: string | null;
  item: { base_unit: string | null } | null;
  modifiers: { group_name: string | null; option_name: string; price_delta: number }[] | null;
  metadata: { print_status?: string } | null;
}

export interface OrderDetail {
  id: number;
  local_id: number;
  created_at: string;
  source: string | null;
  status: { name: string } | null;
  total_amount: number;
  paid_amount: number;
  subtotal_amount: number | null;
  discount_total: number | null;
  surcharge_total: number | null;
  customer_note: string | null;
  customer: { full_name: string | null; phone: string | null } | null;
  owner: { full_name: string | null } | null;
  business: { id: number; name: string } | null;
  shop: { id: number; branch_id: number } | null;
  operator: { name: string } | null;
  payments: {
    method: { name: string } | null;
    amount: number;
    currency: { name: string } | null;
    exchange_rate: number;
  }[];
  deliveries: {
    logistic: { name: string } | null;
    price: number;
    address: { street_name: string; street_number: string; apartment: string | null } | null;
  }[];
  bookings: { period: string }[];
  metadata: {
    printStatus?: { comandaStatus?: string };
    posContext?: { tableId?: number; dinersCount?: number; customerNameAdhoc?: string };
  } | null;
  print_jobs: OrderDetailPrintJob[];
  items: OrderDetailItem[];
}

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

export interface DispatchOrderResult {
  orderId: number;
  localId: number;
  items: (Record<string, unknown> & { id: number; parent_item_id?: number | null })[];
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

export interface OrderPayment {
  id: number;
  amount: number;
  created_at: string;
  exchange_rate: number;
  currency: { name: string } | null;
  method: { name: string } | null;
}

export interface BulkStatusChange {
  orderIds: number[];
  businessId: number;
  targetStatus: string;
  paymentMethodName?: PaymentMethodName | null;
}

export interface BulkStatusResult {
  processed_count: number;
  requested_count: number;
}

export interface OrderPrintJob {
  id: number;
  order_id: number;
  business_id: number;
  branch_id: number;
  shop_id: number;
  job_type: PrintJobType;
  status: PrintJobStatus;
  created_at: string;
  printed_at: string | null;
  error_log: string | null;
  retry_count: number;
  job_metadata: { item_ids: number[]; is_reprint?: boolean };
}

// The row a caller queues: the backend assigns the id and the creation time.
export type NewOrderPrintJob = Omit<
  OrderPrintJob,
  "id" | "created_at" | "printed_at" | "error_log" | "retry_count"
> &
  Partial<Pick<OrderPrintJob, "printed_at" | "error_log" | "retry_count">>;

export interface OrderRow {
  id: number;
  business_id: number;
  status_id: number;
  updated_at: string;
  [column: string]: unknown;
}
