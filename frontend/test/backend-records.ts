// Fake backend answers built through the shapes the services declare. A fake's type is its
// shape's input, so a field the backend does not send, or one of another type, does not
// compile; and every fake is checked against the shape when it is made, so a test whose fake
// differs from the backend fails at its set-up, naming the field. Each record starts from a
// complete row like the stand-in backend's demo data; a test gives only the fields it is about.
import { z } from "zod/mini";
import { branchSchema, branchWithShopsSchema } from "@/data/branch/types";
import { businessSchema, businessTypeSchema } from "@/data/business/types";
import {
  adminItemSchema,
  comboComponentRowSchema,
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
  dashboardSummarySchema,
  profitReportSchema,
  topProductRowSchema,
  topProductsPageSchema,
} from "@/data/reports/types";
import { restaurantTableSchema, restaurantZoneSchema } from "@/data/restaurant/types";
import {
  activeShiftSchema,
  closedShiftSchema,
  newShiftSchema,
  shiftRecordSchema,
} from "@/data/shifts/types";

// A fake answer of a declared shape: returned as it is (the fetch fake sends it as JSON), after
// checking that the shape takes it.
function answerOf<S extends z.ZodMiniType>(schema: S, value: z.input<S>): z.input<S> {
  const checked = schema.safeParse(value);
  if (!checked.success) {
    throw new Error(
      `fake answer differs from the backend's shape:\n${z.prettifyError(checked.error)}`,
    );
  }
  return value;
}

type ObjectInput<S extends z.ZodMiniType> = z.input<S> & object;

// A complete record of a shape; the test's fields replace the defaults.
function recordOf<S extends z.ZodMiniType>(schema: S, defaults: ObjectInput<S>) {
  return (fields: Partial<ObjectInput<S>> = {}): ObjectInput<S> =>
    answerOf(schema, { ...defaults, ...fields }) as ObjectInput<S>;
}

const CREATED_AT = "2026-12-01T12:00:00.000Z";

const item = {
  id: 1,
  business_id: 1,
  category_id: 1,
  kind_id: 1,
  name: "Coca-Cola 500 ml",
  description: null,
  price: 150000,
  cost_price: 75000,
  base_unit: "UNIT",
  allow_open_price: false,
  is_active: true,
  image_url: null,
  image_aspect_ratio: 1,
  barcode: null,
  global_item_id: null,
  created_at: CREATED_AT,
} satisfies z.input<typeof itemRowSchema>;

const adminItem = {
  ...item,
  category: null,
  kind: { id: 1, name: "PRODUCT" },
  shop_items: [],
  item_price_list: [],
} satisfies z.input<typeof adminItemSchema>;

const orderDetail = {
  id: 1,
  local_id: 1,
  created_at: CREATED_AT,
  source: "POS_TERMINAL",
  status: { name: "COMPLETED" },
  total_amount: 0,
  paid_amount: 0,
  subtotal_amount: null,
  discount_total: 0,
  surcharge_total: 0,
  customer_note: null,
  customer: null,
  owner: null,
  business: { id: 1, name: "Almacén y Café La Esquina" },
  shop: { id: 1, branch_id: 1 },
  operator: { name: "Carlos Cajero" },
  payments: [],
  deliveries: [],
  bookings: [],
  metadata: null,
  print_jobs: [],
  items: [],
} satisfies z.input<typeof orderDetailSchema>;

const stockAudit = {
  id: 1,
  branch_id: 1,
  assigned_to: null,
  status: "PENDING",
  created_by: null,
  admin_notes: null,
  operator_notes: null,
  task_type: "AUDIT",
  transaction_id: null,
  created_at: CREATED_AT,
  completed_at: null,
} satisfies z.input<typeof stockAuditRowSchema>;

const branch = {
  id: 1,
  business_id: 1,
  name: "Casa Central",
  is_active: true,
  street_name: "Av. Corrientes",
  street_number: "1234",
  location: { type: "Point", coordinates: [-58.3838, -34.6037] },
} satisfies z.input<typeof branchSchema>;

export const records = {
  // Catalog
  adminItem: recordOf(adminItemSchema, adminItem),
  shopProduct: recordOf(shopProductSchema, {
    ...adminItem,
    variant_groups: [],
    components: [],
    global_item: null,
  }),
  category: recordOf(itemCategorySchema, {
    id: 1,
    business_id: 1,
    name: "Bebidas",
    is_active: true,
  }),
  priceList: recordOf(priceListSchema, { id: 1, name: "Lista General", is_default: true }),
  variantGroup: recordOf(variantGroupRowSchema, {
    id: 1,
    business_id: 1,
    custom_item_id: null,
    name: "Tamaño",
    selection_type: "single",
    min_selections: 0,
    max_selections: 1,
    is_required: false,
    affects_price: true,
  }),
  variantGroupWithOptions: recordOf(variantGroupWithOptionsSchema, {
    id: 1,
    business_id: 1,
    custom_item_id: null,
    name: "Tamaño",
    selection_type: "single",
    min_selections: 0,
    max_selections: 1,
    is_required: false,
    affects_price: true,
    options: [],
  }),
  globalItem: recordOf(globalItemSchema, {
    id: 1,
    plugin_id: 1,
    barcode: null,
    name: "Yerba Mate 1 kg",
    is_active: true,
    suggested_price: null,
    default_pos_unit: "UNIT",
  }),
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
    localId: 1,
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
    retry_count: 0,
    job_metadata: { item_ids: [] },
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
  closedShift: recordOf(closedShiftSchema, { id: 1, status: "CLOSED", closed_at: CREATED_AT }),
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
  dashboardSummary: recordOf(dashboardSummarySchema, {
    kpis: { orders: 0, orders_change: null, ticket_avg: 0, ticket_change: null },
    chart_data: [],
    top_products: [],
    recent_orders: [],
    payment_distribution: [],
  }),
  profitReport: recordOf(profitReportSchema, {
    kpis: {
      net_profit: 0,
      gross_revenue: 0,
      total_cogs: 0,
      total_orders: 0,
      average_ticket: 0,
      profit_margin: 0,
    },
    profit_trend: [],
    payment_distribution: [],
  }),
  catalogKpis: recordOf(catalogKpisSchema, {}),
  topProduct: recordOf(topProductRowSchema, {
    id: 1,
    global_rank: 1,
    name: "Coca-Cola 500 ml",
    category: null,
    quantitySold: 0,
    baseUnit: "UNIT",
    grossRevenue: 0,
    netProfit: 0,
    margin: 0,
    allow_open_price: false,
  }),
  topProductsPage: recordOf(topProductsPageSchema, { items: [], totalCount: 0 }),
  productDetails: recordOf(catalogProductDetailsSchema, {}),

  // Inventory
  branchStock: recordOf(branchStockRowSchema, {
    branch_id: 1,
    item_id: 1,
    current_stock: 0,
    allow_negative_stock: false,
    is_active: true,
    reorder_level: null,
    item: { id: 1, name: "Coca-Cola 500 ml", base_unit: "UNIT", category: null },
  }),
  stockAudit: recordOf(stockAuditRowSchema, stockAudit),
  stockAuditWithDetails: recordOf(stockAuditWithDetailsSchema, {
    ...stockAudit,
    assigned_operator: null,
    created_by_user: null,
    items: [],
    transaction: null,
  }),
  stockTransaction: recordOf(stockTransactionWithDetailsSchema, {
    id: 1,
    branch_id: 1,
    type: "ADJUSTMENT",
    note: null,
    created_at: CREATED_AT,
    operator_id: null,
    user_id: null,
    movements: [],
    operator: null,
    user: null,
  }),
  pendingTask: recordOf(pendingStockTaskSchema, { ...stockAudit, items: [] }),

  // Business, branches, terminals, operators, plugins, floor plan
  business: recordOf(businessSchema, {
    id: 1,
    name: "Almacén y Café La Esquina",
    description: null,
    slug: null,
    logo: null,
    banner: null,
    is_active: true,
    address_id: null,
    business_type_id: null,
    updated_at: null,
  }),
  businessType: recordOf(businessTypeSchema, {
    id: 1,
    is_active: true,
    code: "RETAIL",
    display_name: "Almacén / Minimercado",
  }),
  branch: recordOf(branchSchema, branch),
  branchWithShops: recordOf(branchWithShopsSchema, { ...branch, shops: [] }),
  operator: recordOf(posOperatorSchema, {
    id: 2,
    business_id: 1,
    name: "Carlos Cajero",
    role: "CASHIER",
    created_at: CREATED_AT,
    user_id: null,
  }),
  globalPlugin: recordOf(globalPluginSchema, {
    id: 1,
    is_active: true,
    name: "Catálogo de Almacén",
    description: null,
    preview_url: null,
  }),
  businessModule: recordOf(businessModuleSchema, {
    business_id: 1,
    plugin_code: "TABLE_MANAGEMENT",
    is_active: true,
    settings: {},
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
