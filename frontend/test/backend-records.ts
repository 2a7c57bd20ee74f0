// Fake backend answers built through the shapes the services declare. A fake's type is its
// shape's input, so a field the backend does not send, or one of another type, does not
// compile; and every fake is checked against the shape when it is made, so a test whose fake
// differs from the backend fails at its set-up, naming the field. Each record starts from the
// least a backend may send for it (the fields read with a fallback are left out, the figures of
// an aggregate over no rows are none), so every screen test meets such rows; a test gives only
// the fields it is about.
import { z } from "zod/mini";
import { branchSchema, branchWithShopsSchema } from "@/data/branch/types";
import { businessSchema, businessTypeSchema } from "@/data/business/types";
import {
  adminItemSchema,
  comboComponentRowSchema,
  createdItemCandidateSchema,
  globalItemSchema,
  itemCategorySchema,
  itemRowSchema,
  priceListSchema,
  shopProductSchema,
  variantGroupRowSchema,
  variantGroupWithOptionsSchema,
} from "@/data/catalog/types";
import {
  branchStockRowSchema,
  pendingStockTaskSchema,
  stockAuditRowSchema,
  stockAuditWithDetailsSchema,
  stockTransactionWithDetailsSchema,
} from "@/data/inventory/types";
import { posOperatorSchema } from "@/data/operator/types";
import {
  dispatchOrderResultSchema,
  orderDetailSchema,
  orderListPageSchema,
  orderListRowSchema,
  orderPrintJobSchema,
  orderRowSchema,
} from "@/data/orders/types";
import { businessModuleSchema, globalPluginSchema } from "@/data/plugins/types";
import {
  catalogKpisSchema,
  catalogProductDetailsSchema,
  categoryRevenueSchema,
  dashboardSummarySchema,
  profitReportSchema,
  topProductRowSchema,
  topProductsPageSchema,
} from "@/data/reports/types";
import { restaurantTableSchema, restaurantZoneSchema } from "@/data/restaurant/types";
import {
  activeShiftSchema,
  cashMovementRowSchema,
  closedShiftSchema,
  newShiftSchema,
  openingBalanceSchema,
  shiftRecordSchema,
} from "@/data/shifts/types";
import { stampedRecordSchema } from "@/data/write-once";

// What each fake answer reads as through its shape, for `asRead`.
const readAnswers = new WeakMap<object, unknown>();

// A fake answer of a declared shape: returned as it is (the fetch fake sends it as JSON), after
// checking that the shape takes it.
function answerOf<S extends z.ZodMiniType>(schema: S, value: z.input<S>): z.input<S> {
  const checked = schema.safeParse(value);
  if (!checked.success) {
    throw new Error(
      `fake answer differs from the backend's shape:\n${z.prettifyError(checked.error)}`,
    );
  }
  if (typeof value === "object" && value !== null) readAnswers.set(value, checked.data);
  return value;
}

// A fake answer as a service hands it on: read through its shape, its fallbacks applied.
export function asRead<T>(answer: { readonly [readAs]?: T }): T {
  if (!readAnswers.has(answer)) throw new Error("not an answer made by `records`");
  return readAnswers.get(answer) as T;
}

type ObjectInput<S extends z.ZodMiniType> = z.input<S> & object;

// Only a type: what a record reads as, for `asRead`.
declare const readAs: unique symbol;
type Answer<S extends z.ZodMiniType> = ObjectInput<S> & { readonly [readAs]?: z.output<S> };

// A record of a shape from its defaults; the test's fields replace them.
function recordOf<S extends z.ZodMiniType>(schema: S, defaults: ObjectInput<S>) {
  return (fields: Partial<ObjectInput<S>> = {}): Answer<S> =>
    answerOf(schema, { ...defaults, ...fields }) as Answer<S>;
}

const CREATED_AT = "2026-12-01T12:00:00.000Z";

// An item is sold by its price: one without is the case its tests name.
const item = {
  id: 1,
  business_id: 1,
  kind_id: 1,
  name: "Coca-Cola 500 ml",
  price: 150000,
} satisfies z.input<typeof itemRowSchema>;

const orderDetail = {
  id: 1,
  source: "POS_TERMINAL",
  status: { name: "COMPLETED" },
  total_amount: 0,
  paid_amount: 0,
  business: { id: 1, name: "Almacén y Café La Esquina" },
  shop: { id: 1, branch_id: 1 },
  operator: { name: "Carlos Cajero" },
} satisfies z.input<typeof orderDetailSchema>;

const stockAudit = {
  id: 1,
  branch_id: 1,
  status: "PENDING",
  created_at: CREATED_AT,
} satisfies z.input<typeof stockAuditRowSchema>;

const branch = {
  id: 1,
  business_id: 1,
  name: "Casa Central",
} satisfies z.input<typeof branchSchema>;

const variantGroup = {
  id: 1,
  business_id: 1,
  custom_item_id: null,
  name: "Tamaño",
  selection_type: "single",
  min_selections: 0,
  max_selections: 1,
  is_required: false,
  affects_price: true,
} as const;

export const records = {
  // Catalog
  adminItem: recordOf(adminItemSchema, item),
  shopProduct: recordOf(shopProductSchema, item),
  createdItemCandidate: recordOf(createdItemCandidateSchema, {
    ...item,
    shop_items: [],
    item_price_list: [],
    variant_groups: [],
    components: [],
  }),
  category: recordOf(itemCategorySchema, { id: 1, business_id: 1, name: "Bebidas" }),
  priceList: recordOf(priceListSchema, { id: 1, name: "Lista General" }),
  variantGroup: recordOf(variantGroupRowSchema, variantGroup),
  variantGroupWithOptions: recordOf(variantGroupWithOptionsSchema, {
    ...variantGroup,
    options: [],
  }),
  globalItem: recordOf(globalItemSchema, { id: 1, plugin_id: 1, name: "Yerba Mate 1 kg" }),
  comboComponent: recordOf(comboComponentRowSchema, {
    id: 1,
    quantity: 1,
    component_item_id: 1,
    component: null,
  }),

  // Orders and print jobs
  orderDetail: recordOf(orderDetailSchema, orderDetail),
  orderListRow: recordOf(orderListRowSchema, {
    id: 1,
    createdAt: CREATED_AT,
    customer: null,
    totalAmount: 0,
    paidAmount: 0,
    shopId: 1,
    terminalId: 1,
    status: { name: "COMPLETED" },
    printStatus: {
      comandaPrinted: false,
      receiptPrinted: false,
      hasErrors: false,
      comandaStatus: "UNPRINTED",
      receiptStatus: "UNPRINTED",
    },
  }),
  orderListPage: recordOf(orderListPageSchema, { totalCount: 0, data: [] }),
  orderRow: recordOf(orderRowSchema, {
    id: 1,
    business_id: 1,
    status_id: 1,
    updated_at: CREATED_AT,
  }),
  dispatchResult: recordOf(dispatchOrderResultSchema, { orderId: 1, localId: 1, items: [] }),
  printJob: recordOf(orderPrintJobSchema, {
    id: 1,
    order_id: 1,
    business_id: 1,
    branch_id: 1,
    shop_id: 1,
    job_type: "CUSTOMER_RECEIPT",
    status: "PENDING",
    created_at: CREATED_AT,
    printed_at: null,
    error_log: null,
  }),

  // Shifts
  activeShift: recordOf(activeShiftSchema, {
    id: 1,
    opened_at: CREATED_AT,
    opened_by_operator_id: 2,
    status: "OPEN",
    balances: [],
  }),
  newShift: recordOf(newShiftSchema, { id: 1, opened_at: CREATED_AT, status: "OPEN" }),
  closedShift: recordOf(closedShiftSchema, {
    id: 1,
    status: "CLOSED",
    closed_at: CREATED_AT,
    closed_by_operator_id: null,
  }),
  openingBalance: recordOf(openingBalanceSchema, { currency_id: 1 }),
  cashMovement: recordOf(cashMovementRowSchema, {
    id: 1,
    shift_id: 1,
    operator_id: null,
    user_id: null,
    type: "PAY_IN",
    amount: 100000,
    concept: "Cambio",
    created_at: CREATED_AT,
  }),
  shift: recordOf(shiftRecordSchema, {
    id: 1,
    terminal_id: 1,
    opened_by_operator_id: 2,
    status: "OPEN",
    opened_at: CREATED_AT,
    closed_at: null,
    terminal: { id: 1, name: "Caja 1" },
    opened_by_operator: { id: 2, name: "Carlos Cajero" },
    closed_by_operator: null,
    movements: [],
    balances: [],
  }),

  // Reports
  // A day, or a period, without sales.
  dashboardSummary: recordOf(dashboardSummarySchema, {
    kpis: { orders: 0, orders_change: null, ticket_avg: null, ticket_change: null },
    chart_data: null,
    top_products: null,
    recent_orders: null,
    payment_distribution: null,
  }),
  profitReport: recordOf(profitReportSchema, {
    kpis: null,
    profit_trend: null,
    payment_distribution: null,
  }),
  catalogKpis: recordOf(catalogKpisSchema, {}),
  categoryRevenue: recordOf(categoryRevenueSchema, { name: "Bebidas" }),
  topProduct: recordOf(topProductRowSchema, { id: 1, global_rank: 1, name: "Coca-Cola 500 ml" }),
  topProductsPage: recordOf(topProductsPageSchema, {}),
  productDetails: recordOf(catalogProductDetailsSchema, {}),

  // Inventory
  branchStock: recordOf(branchStockRowSchema, {
    branch_id: 1,
    item_id: 1,
    current_stock: 0,
    item: { id: 1, name: "Coca-Cola 500 ml" },
  }),
  stockAudit: recordOf(stockAuditRowSchema, stockAudit),
  stockAuditWithDetails: recordOf(stockAuditWithDetailsSchema, stockAudit),
  stockTransaction: recordOf(stockTransactionWithDetailsSchema, {
    id: 1,
    branch_id: 1,
    type: "ADJUSTMENT",
    created_at: CREATED_AT,
  }),
  pendingTask: recordOf(pendingStockTaskSchema, stockAudit),
  stampedRecord: recordOf(stampedRecordSchema, { id: 1, created_at: "2025-01-01T00:00:00.000Z" }),

  // Business, branches, terminals, operators, plugins, floor plan
  business: recordOf(businessSchema, { id: 1, name: "Almacén y Café La Esquina" }),
  businessType: recordOf(businessTypeSchema, { id: 1, code: "RETAIL" }),
  branch: recordOf(branchSchema, branch),
  branchWithShops: recordOf(branchWithShopsSchema, branch),
  operator: recordOf(posOperatorSchema, {
    id: 2,
    business_id: 1,
    name: "Carlos Cajero",
    role: "CASHIER",
    created_at: CREATED_AT,
  }),
  globalPlugin: recordOf(globalPluginSchema, {
    id: 1,
    is_active: true,
    name: "Catálogo de Almacén",
  }),
  businessModule: recordOf(businessModuleSchema, {
    business_id: 1,
    plugin_code: "TABLE_MANAGEMENT",
    is_active: true,
  }),
  zone: recordOf(restaurantZoneSchema, { id: 1, business_id: 1, name: "Salón" }),
  table: recordOf(restaurantTableSchema, {
    id: 1,
    business_id: 1,
    zone_id: 1,
    name: "Mesa 1",
    grid_x: 0,
    grid_y: 0,
    is_active: true,
  }),
};
