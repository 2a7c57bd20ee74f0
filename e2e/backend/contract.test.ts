// @vitest-environment node
// The front end's contract with the backend: every data service the screens use runs against
// the stand-in backend, and each answer goes through the shape the service declares (the
// services parse what they take over, so an answer that differs fails the call). A list must
// come back with rows, or its row shape would go unchecked; a record must be there. Every
// service meets both the stand-in's full answers and its sparse ones (the leanest forms the
// backend may give).
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { getBranchesWithShops } from "@/data/branch/service";
import { getBusinessById, getBusinessTypes, updateBusiness } from "@/data/business/service";
import { itemCreateLookUp } from "@/data/catalog/look-ups";
import * as catalog from "@/data/catalog/service";
import { ApiClient, type BackendClient } from "@/data/client";
import { listSupportedCurrencies } from "@/data/currencies/service";
import { createBugReport, createSuggestion } from "@/data/feedback/service";
import * as inventory from "@/data/inventory/service";
import { getOperatorById, getOperators, loginOperator } from "@/data/operator/service";
import * as orders from "@/data/orders/service";
import { isSaleLine } from "@/data/orders/types";
import * as plugins from "@/data/plugins/service";
import * as reports from "@/data/reports/service";
import * as restaurant from "@/data/restaurant/service";
import { onRowsLeftOut, unwrap } from "@/data/rows";
import * as shifts from "@/data/shifts/service";
import * as terminal from "@/data/terminal/service";
import { DEMO, saleLine } from "./seed";
import { type Backend, startBackend } from "./server";
import { connect } from "./testing";

let backend: Backend;

const ADMIN_PIN = DEMO.operators[0].pin;
const [CAJA_1, CAJA_2] = DEMO.terminals;
const BUSINESS = DEMO.businessId;
const BRANCH = DEMO.branchId;
const SHOP = DEMO.shopId;
const CASHIER = DEMO.operators[1].id;
const filters = { businessId: String(BUSINESS) };
const today = new Date().toISOString().slice(0, 10);
// Long before the demo data's history.
const DAY_WITHOUT_SALES = "2020-01-01";
const noSales = { ...filters, startDate: DAY_WITHOUT_SALES, endDate: "2020-01-02" };

let bearer = "";

// The application's own client over the stand-in, speaking as the admin signed in on Caja 1.
// A write whose request `loses` names is recorded by the backend, and its answer lost.
function clientOf(loses: (method: string, url: string) => boolean = () => false): BackendClient {
  return new ApiClient(backend.url, backend.anonKey, {
    fetch: async (input, init) => {
      const headers = new Headers(init?.headers);
      headers.set("Authorization", `Bearer ${bearer}`);
      const answer = await fetch(input, { ...init, headers });
      if (loses(init?.method ?? "GET", String(input))) throw new TypeError("Failed to fetch");
      return answer;
    },
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
  });
}

async function signedInClient(): Promise<BackendClient> {
  const session = await connect(backend, CAJA_1.pairingCode, ADMIN_PIN);
  bearer = session.operatorToken ?? session.deviceToken;
  return clientOf();
}

// Every write's answer lost once the backend recorded it: the look-up that follows reads the
// stand-in's answers through its shapes. The services' notes of each look-up are kept out of
// the test's output.
function losingWrites(): BackendClient {
  for (const kind of ["warn", "info", "error"] as const) {
    vi.spyOn(console, kind).mockImplementation(() => {});
  }
  return clientOf((method, url) => method !== "GET" && !url.includes("/rpc/get_"));
}

// A sale on Caja 1's counter, paid in cash, of one Coca-Cola.
function saleOf(overrides: Partial<Parameters<typeof orders.createPosOrder>[1]> = {}) {
  return {
    businessId: BUSINESS,
    shopId: SHOP,
    terminalId: CAJA_1.id,
    operatorId: CASHIER,
    shiftId: null,
    paymentMethod: "CASH" as const,
    totalAmount: 150000,
    customerNote: "",
    items: { "1": saleLine(1, "Coca-Cola 500 ml", 150000, 1) },
    metadata: {},
    priceListId: null,
    discountTotal: 0,
    surchargeTotal: 0,
    ...overrides,
  };
}

async function openShift(client: BackendClient) {
  const open = await shifts.getActiveShift(client, CAJA_1.id);
  return (
    open ??
    (await shifts.createShift(client, {
      terminalId: CAJA_1.id,
      operatorId: CASHIER,
      openingCash: 1000000,
      openingBalances: [],
    }))
  );
}

async function anyOrderId(client: BackendClient): Promise<number> {
  const page = await orders.listOrders(client, { businessId: BUSINESS, pageSize: 1 });
  const first = page.data[0];
  if (!first) throw new Error("the demo data has no order");
  return first.id;
}

type Case = [name: string, run: (client: BackendClient) => Promise<unknown>];

// What must be there: a list with rows, any other answer present.
function expectFilled(value: unknown) {
  if (Array.isArray(value)) expect(value.length).toBeGreaterThan(0);
  else expect(value).toBeTruthy();
}

const reads: Case[] = [
  ["branches with their shops", (c) => getBranchesWithShops(c, BUSINESS)],
  ["business types", (c) => getBusinessTypes(c)],
  [
    "the business with its branches and modules",
    async (c) => {
      const detail = await getBusinessById(c, BUSINESS);
      expectFilled(detail.business);
      expectFilled(detail.branches);
      return detail.modules;
    },
  ],
  [
    "the shop's products page",
    async (c) =>
      (await catalog.getShopProductsPage(c, { shopId: SHOP, page: 1, pageSize: 50 })).items,
  ],
  [
    "the shop's product search",
    (c) => catalog.searchShopProducts(c, { shopId: SHOP, searchQuery: "Caf" }),
  ],
  ["item kinds", (c) => catalog.getItemKinds(c)],
  ["the business items", (c) => catalog.getBusinessItems(c, BUSINESS)],
  [
    "the business items page",
    async (c) =>
      (await catalog.getBusinessItemsPage(c, { businessId: BUSINESS, page: 1, pageSize: 20 }))
        .items,
  ],
  ["a combo's components", (c) => catalog.getComboComponents(c, 9)],
  ["an item's variant groups", (c) => catalog.getItemVariantGroups(c, 7)],
  [
    "a scan of the shop's own item",
    (c) =>
      catalog.searchBarcode(c, { barcode: "7790895000997", businessId: BUSINESS, shopId: SHOP }),
  ],
  [
    "a scan of a global catalog's code",
    (c) => catalog.searchBarcode(c, { barcode: "7790040613407", businessId: BUSINESS, shopId: 0 }),
  ],
  [
    "the catalog screen's scan",
    (c) => catalog.findActiveItemByBarcode(c, { businessId: BUSINESS, barcode: "7790895000997" }),
  ],
  [
    "the batch insert's scan",
    (c) => catalog.findItemByBarcode(c, { businessId: BUSINESS, barcode: "7790895000997" }),
  ],
  [
    "a global catalog search",
    (c) => catalog.searchGlobalItems(c, { searchQuery: "Arroz", pluginId: 1 }),
  ],
  ["price lists", (c) => catalog.getPriceLists(c, BUSINESS)],
  ["categories", (c) => catalog.getCategories(c, BUSINESS)],
  ["the business's variant groups", (c) => catalog.getVariantGroups(c, BUSINESS)],
  ["currencies", (c) => listSupportedCurrencies(c)],
  ["the branch stock", (c) => inventory.getBranchStock(c, BRANCH)],
  [
    "the branch stock page",
    async (c) =>
      (await inventory.getBranchStockPage(c, { branchId: BRANCH, page: 1, pageSize: 20 })).items,
  ],
  [
    "the inventory activity",
    async (c) => {
      await inventory.adjustStockBatch(
        c,
        { branch_id: BRANCH, type: "INBOUND", items: [{ item_id: 1, quantity: 6 }] },
        { operator_id: 1 },
      );
      return inventory.getInventoryActivity(c, BRANCH);
    },
  ],
  ["an item's stock per branch", (c) => inventory.getItemStockByBranch(c, 1)],
  ["the stock of chosen items", (c) => inventory.getBranchStockOfItems(c, BRANCH, [1, 4])],
  ["the operator's stock tasks", (c) => inventory.getPendingStockTasks(c, BRANCH, CASHIER)],
  ["operators", (c) => getOperators(c, BUSINESS)],
  ["one operator", (c) => getOperatorById(c, CASHIER)],
  ["the orders page", async (c) => (await orders.listOrders(c, { businessId: BUSINESS })).data],
  [
    "an orders page without orders",
    (c) => orders.listOrders(c, { businessId: BUSINESS, day: `${DAY_WITHOUT_SALES}T03:00:00Z` }),
  ],
  ["an order's detail", async (c) => orders.getOrderById(c, await anyOrderId(c))],
  [
    "the sale a checkout attempt recorded",
    async (c) => {
      const metadata = { posContext: { checkoutAttemptId: "intento-1" } };
      await orders.createPosOrder(c, saleOf({ metadata }));
      // Found, and its detail read whole for the comparison with the sale.
      return (await orders.findOrderOfCheckoutAttempt(c, BUSINESS, "intento-1"))?.detail;
    },
  ],
  [
    "an order's payments",
    async (c) => orders.getOrderPayments(c, (await orders.createPosOrder(c, saleOf())).orderId),
  ],
  ["the print queue", (c) => orders.listPrintJobs(c, { businessId: BUSINESS })],
  ["global plugins", (c) => plugins.getGlobalPlugins(c)],
  ["plugin subscriptions", (c) => plugins.getBusinessPluginSubscriptions(c, BUSINESS)],
  ["business modules", (c) => plugins.getBusinessModules(c, BUSINESS)],
  ["the dashboard summary", (c) => reports.getDashboardSummary(c, BUSINESS, today, "")],
  [
    "the dashboard of a day without sales",
    (c) => reports.getDashboardSummary(c, BUSINESS, DAY_WITHOUT_SALES, ""),
  ],
  ["the profit report", (c) => reports.getProfitReport(c, filters)],
  ["the catalog figures", (c) => reports.getCatalogKpis(c, filters)],
  ["the categories' revenue", (c) => reports.getCatalogCategoriesDistribution(c, filters)],
  [
    "the profitability ranking",
    async (c) =>
      (await reports.getCatalogTopProducts(c, filters, "grossRevenue", "desc", 1, 10, null)).items,
  ],
  ["a ranked product's details", (c) => reports.getCatalogProductDetails(c, filters, 1)],
  [
    "the figures of a period without sales",
    async (c) => {
      expectFilled(await reports.getProfitReport(c, noSales));
      expectFilled(await reports.getCatalogKpis(c, noSales));
      expectFilled(await reports.getCatalogProductDetails(c, noSales, 1));
      return reports.getCatalogTopProducts(c, noSales, "grossRevenue", "desc", 1, 10, null);
    },
  ],
  ["floor-plan zones", (c) => restaurant.getRestaurantZones(c, BUSINESS)],
  ["floor-plan tables", (c) => restaurant.getRestaurantTables(c, BUSINESS)],
  [
    "a table's history and an order's table",
    async (c) => {
      const sale = await orders.createPosOrder(
        c,
        saleOf({ modules: { TABLE_MANAGEMENT: { tableId: 1, dinersCount: 2 } } }),
      );
      const link = await restaurant.getOrderTableLink(c, sale.orderId);
      expect(link.tableId).toBe(1);
      return (await restaurant.getTableOrderHistory(c, 1, 0, 10)).data;
    },
  ],
  [
    "the open shift and its currencies",
    async (c) => {
      const shift = await openShift(c);
      expectFilled(await shifts.getActiveShift(c, CAJA_1.id));
      return shifts.getShiftActiveCurrencies(c, shift.id);
    },
  ],
  ["the shifts", (c) => shifts.listShifts(c, { status: "ALL", search: "" })],
  ["the cash movements", (c) => shifts.listCashMovements(c, { type: "ALL", search: "" })],
  [
    "a shift's detail",
    async (c) => {
      const [shift] = await shifts.listShifts(c, { status: "ALL", search: "" });
      const detail = await shifts.getShiftDetail(c, shift?.id ?? 0);
      expectFilled(detail.orders);
      return detail.balances;
    },
  ],
  ["the terminal's context", (c) => terminal.getTerminalContext(c, BUSINESS, BRANCH)],
  ["active terminals", (c) => terminal.getActiveTerminals(c, BUSINESS)],
  ["whether sales need a shift", (c) => terminal.requiresCashSession(c, CAJA_1.id)],
  ["the terminal's standing", (c) => terminal.getTerminalStanding(c, CAJA_1.id)],
];

const writes: Case[] = [
  ["a business update", (c) => updateBusiness(c, BUSINESS, { description: "De barrio" })],
  [
    "an item saved, deactivated and activated",
    async (c) => {
      const { id } = await catalog.upsertItem(c, {
        business_id: BUSINESS,
        kind_id: 1,
        name: "Yerba 500 g",
        price: 250000,
        shopIds: [SHOP],
      });
      await catalog.deactivateItem(c, id);
      return catalog.activateItem(c, id);
    },
  ],
  [
    "the item a create whose answer was lost made, told from another's alike and from a twin there before it",
    async (c) => {
      const input = {
        business_id: BUSINESS,
        kind_id: 1,
        name: "Yerba",
        price: 250000,
        shopIds: [SHOP],
      };
      // Another terminal's item alike in every field, made just before the create left.
      await catalog.upsertItem(c, input);
      const lookUp = itemCreateLookUp(c, input);
      const sent = { sent: input, before: await lookUp.readBefore(), sentAt: Date.now() };
      expect(await lookUp.findSent(sent)).toBeNull();
      await catalog.upsertItem(c, { ...input, barcode: "7790011", price: 240000 });
      const made = await catalog.upsertItem(c, input);
      expect(await lookUp.findSent(sent)).toEqual(made);
      return made;
    },
  ],
  [
    "a batch insert",
    (c) =>
      catalog.batchInsertItems(c, {
        businessId: BUSINESS,
        shopIds: [SHOP],
        categoryId: null,
        items: [
          { barcode: "123", name: "Fideos", price: 90000, global_item_id: null, base_unit: "UNIT" },
        ],
      }),
  ],
  [
    "a price list created and renamed",
    async (c) => {
      const list = await catalog.createPriceList(c, { businessId: BUSINESS, name: "Mayorista" });
      return catalog.updatePriceList(c, { id: list.id, name: "Mayoristas" });
    },
  ],
  [
    "a category created, renamed and removed",
    async (c) => {
      const category = await catalog.createCategory(c, { businessId: BUSINESS, name: "Limpieza" });
      await catalog.updateCategory(c, { id: category.id, name: "Limpieza y hogar" });
      return catalog.deleteCategory(c, category.id);
    },
  ],
  [
    "a variant group created, changed and removed",
    async (c) => {
      const fields = {
        business_id: BUSINESS,
        name: "Leche",
        selection_type: "single" as const,
        min_selections: 0,
        max_selections: 1,
        is_required: false,
        affects_price: true,
      };
      const group = await catalog.createVariantGroup(c, {
        ...fields,
        options: [{ name: "Entera", price_delta: 0 }],
      });
      await catalog.updateVariantGroup(c, {
        ...fields,
        id: group.id,
        options: [{ name: "Descremada", price_delta: 0 }],
      });
      return catalog.deleteVariantGroup(c, { id: group.id });
    },
  ],
  [
    "a bug report and a suggestion",
    async (c) => {
      await createBugReport(c, {
        title: "Falla",
        description: "No imprime",
        severity: "LOW",
        type: "BUG",
        module: "POS",
        business_affected_id: BUSINESS,
        author_operator_id: 1,
      });
      return createSuggestion(c, {
        title: "Idea",
        description: "Más atajos",
        author_operator_id: 1,
      });
    },
  ],
  [
    "stock moved, transferred and adjusted",
    async (c) => {
      await inventory.adjustStockMovements(
        c,
        [{ branch_id: BRANCH, type: "INBOUND", item_id: 2, quantity: 3 }],
        { operator_id: 1 },
      );
      await inventory.createStockTransfer(c, {
        source_branch_id: BRANCH,
        destination_branch_id: 2,
        item_id: 2,
        quantity: 1,
        operator_id: 1,
      });
      await inventory.createAdjustmentAudit(c, {
        branch_id: BRANCH,
        user_id: null,
        items: [{ item_id: 2, current_qty: 0, new_qty: 5 }],
      });
      await inventory.setAllowNegativeStock(c, BRANCH, 2, true);
      await inventory.setBranchItemActive(c, BRANCH, 2, true);
      return inventory.getItemStockByBranch(c, 2);
    },
  ],
  [
    "stock writes whose answers were lost, each found recorded once",
    async (c) => {
      const lossy = losingWrites();
      const acting = { operator_id: 1, user_id: null };
      const twice = <T>(write: () => Promise<T>) => write().then(write);
      // Each write twice, the same: the second is found beside the first, which it leaves out.
      await twice(() =>
        inventory.adjustStockBatch(
          lossy,
          {
            branch_id: BRANCH,
            type: "INBOUND",
            note: "compra",
            items: [
              { item_id: 2, quantity: 3 },
              { item_id: 4, quantity: 1 },
            ],
          },
          acting,
        ),
      );
      await twice(() =>
        inventory.createStockTransfer(lossy, {
          source_branch_id: BRANCH,
          destination_branch_id: 2,
          item_id: 2,
          quantity: 1,
          ...acting,
        }),
      );
      await inventory.createAdjustmentAudit(lossy, {
        branch_id: BRANCH,
        user_id: null,
        note: "conteo",
        items: [{ item_id: 2, current_qty: 0, new_qty: 9 }],
      });
      const audit = await inventory.createStockAudit(
        lossy,
        { branch_id: BRANCH, admin_notes: "mensual", items: [{ item_id: 1, expected_qty: null }] },
        null,
      );
      await inventory.submitStockCount(c, audit.id, [{ item_id: 1, counted_qty: 40 }], null);
      await inventory.approveStockAudit(lossy, audit.id, null);
      const activity = await inventory.getInventoryActivity(c, BRANCH);
      const inbound = activity.filter((entry) => "type" in entry && entry.note === "compra");
      const transfers = activity.filter((entry) => "type" in entry && entry.type === "TRANSFER");
      expect([inbound.length, transfers.length]).toEqual([2, 2]);
      return activity;
    },
  ],
  [
    "items whose answers were lost, each found made once",
    async (c) => {
      const lossy = losingWrites();
      const item = await catalog.batchInsertItems(lossy, {
        businessId: BUSINESS,
        shopIds: [SHOP],
        categoryId: null,
        items: [
          { barcode: "4321", name: "Arroz", price: 90000, global_item_id: null, base_unit: "UNIT" },
          { barcode: null, name: "Arroz", price: 90000, global_item_id: null, base_unit: "UNIT" },
        ],
      });
      expect(item).toEqual({ insertedCount: 2, skippedBarcodes: [] });
      const lists = await catalog.getPriceLists(c, BUSINESS);
      const input = {
        business_id: BUSINESS,
        kind_id: 1,
        name: "Té verde",
        description: "En hebras",
        price: 120000,
        shopIds: [SHOP],
        price_lists: [
          ...lists.slice(0, 1).map((list) => ({ price_list_id: list.id, price_cents: 110000 })),
          { price_list_name: "Delivery", price_cents: 130000 },
        ],
      };
      return catalog.createItem(lossy, input);
    },
  ],
  [
    "a stock count: created, started, counted, approved; another rejected",
    async (c) => {
      const audit = await inventory.createStockAudit(
        c,
        { branch_id: BRANCH, assigned_to: CASHIER, items: [{ item_id: 1, expected_qty: null }] },
        null,
      );
      await inventory.startStockAudit(c, audit.id, CASHIER);
      await inventory.updateAuditItemCount(c, { audit_id: audit.id, item_id: 1, counted_qty: 40 });
      await inventory.submitStockCount(c, audit.id, [{ item_id: 1, counted_qty: 40 }], null);
      await inventory.approveStockAudit(c, audit.id, null);
      const other = await inventory.createStockAudit(
        c,
        { branch_id: BRANCH, items: [{ item_id: 2, expected_qty: null }] },
        null,
      );
      await inventory.submitStockCount(c, other.id, [{ item_id: 2, counted_qty: 1 }], null);
      await inventory.rejectStockAudit(c, other.id);
      return audit;
    },
  ],
  [
    "a sale, then moved on, paid and printed",
    async (c) => {
      const sale = await orders.createPosOrder(
        c,
        saleOf({ paymentMethod: undefined, payments: [] }),
      );
      await orders.startOrder(c, sale.orderId, BUSINESS);
      await orders.dispatchOrder(c, sale.orderId, BUSINESS);
      await orders.completePosOrder(c, {
        orderId: sale.orderId,
        businessId: BUSINESS,
        shiftId: null,
        payments: [{ method: "CASH", currency_id: 1, amount: 150000, exchange_rate: 1 }],
      });
      const job = await orders.createPrintJob(c, {
        order_id: sale.orderId,
        business_id: BUSINESS,
        branch_id: BRANCH,
        shop_id: SHOP,
        job_type: "CUSTOMER_RECEIPT",
        status: "PENDING",
        job_metadata: { item_ids: [] },
      });
      expectFilled(await orders.claimPrintJob(c, job.id));
      return orders.updatePrintJob(c, job.id, { error_log: null });
    },
  ],
  [
    "orders cancelled one by one and in bulk",
    async (c) => {
      const first = await orders.createPosOrder(c, saleOf());
      await orders.cancelOrder(c, first.orderId, BUSINESS, CASHIER, "Error de carga");
      const second = await orders.createPosOrder(
        c,
        saleOf({ paymentMethod: undefined, payments: [] }),
      );
      return orders.bulkUpdateOrderStatuses(c, {
        orderIds: [second.orderId],
        businessId: BUSINESS,
        targetStatus: "CANCELLED",
      });
    },
  ],
  [
    "a plugin subscribed and a module switched",
    async (c) => {
      await plugins.setPluginSubscription(c, { businessId: BUSINESS, pluginId: 2, active: true });
      return plugins.upsertBusinessModule(c, {
        businessId: BUSINESS,
        pluginCode: "TABLE_MANAGEMENT",
        isActive: true,
      });
    },
  ],
  [
    "a zone drawn",
    async (c) => {
      const zone = await restaurant.createRestaurantZone(c, {
        businessId: BUSINESS,
        name: "Patio",
      });
      return restaurant.saveZoneLayout(c, {
        businessId: BUSINESS,
        zoneId: zone.id,
        tables: [{ name: "P1", grid_x: 0, grid_y: 0 }],
      });
    },
  ],
  [
    "a shift opened, a cash movement, the shift closed",
    async (c) => {
      const shift = await openShift(c);
      await shifts.createCashMovement(c, {
        shiftId: shift.id,
        operatorId: CASHIER,
        type: "PAY_IN",
        amount: 50000,
        concept: "Cambio",
      });
      await shifts.closeShift(c, {
        shiftId: shift.id,
        countedBalances: [{ currency_id: 1, counted_amount: 1050000 }],
        operatorId: CASHIER,
      });
      return (await shifts.getShiftDetail(c, shift.id)).status === "CLOSED";
    },
  ],
  [
    "a shift opened, a cash movement and the shift closed, every answer lost: each found once",
    async (c) => {
      const lossy = losingWrites();
      const shift = await shifts.createShift(lossy, {
        terminalId: CAJA_1.id,
        operatorId: CASHIER,
        openingCash: 1000000,
        openingBalances: [],
      });
      const movement = await shifts.createCashMovement(lossy, {
        shiftId: shift.id,
        operatorId: CASHIER,
        type: "PAY_OUT",
        amount: 50000,
        concept: "Retiro",
      });
      await shifts.closeShift(lossy, {
        shiftId: shift.id,
        countedBalances: [{ currency_id: 1, counted_amount: 950000 }],
        operatorId: CASHIER,
      });
      const detail = await shifts.getShiftDetail(c, shift.id);
      expect(detail.movements.map(({ id }) => id)).toEqual([movement.id]);
      expect(detail.balances).toHaveLength(1);
      return detail.status === "CLOSED";
    },
  ],
  [
    "a shift opened without cash and closed counting none, every answer lost: each found once",
    async (c) => {
      const lossy = losingWrites();
      const shift = await shifts.createShift(lossy, {
        terminalId: CAJA_1.id,
        operatorId: CASHIER,
        openingCash: 0,
        openingBalances: [],
      });
      await shifts.closeShift(lossy, {
        shiftId: shift.id,
        countedBalances: [{ currency_id: 1, counted_amount: 0 }],
        operatorId: CASHIER,
      });
      const detail = await shifts.getShiftDetail(c, shift.id);
      expect(detail.balances).toHaveLength(1);
      return detail.status === "CLOSED";
    },
  ],
  [
    "an order's payment and a print job, their answers lost: each found once",
    async (c) => {
      const sale = await orders.createPosOrder(
        c,
        saleOf({ paymentMethod: undefined, payments: [] }),
      );
      const lossy = losingWrites();
      const completed = await orders.completePosOrder(lossy, {
        orderId: sale.orderId,
        businessId: BUSINESS,
        shiftId: null,
        payments: [{ method: "CASH", currency_id: 1, amount: 150000, exchange_rate: 1 }],
      });
      const job = await orders.createPrintJob(lossy, {
        order_id: sale.orderId,
        business_id: BUSINESS,
        branch_id: BRANCH,
        shop_id: SHOP,
        job_type: "COMANDA",
        status: "PRINTED",
        printed_at: new Date().toISOString(),
        job_metadata: { item_ids: [1], is_reprint: true },
      });
      expect(await orders.getOrderPayments(c, sale.orderId)).toHaveLength(1);
      return [completed, job];
    },
  ],
  [
    "print jobs whose answers were lost, each found once as the queue reads it: a comanda that is no reprint, a receipt naming its lines, a failed print",
    async (c) => {
      const sale = await orders.createPosOrder(c, saleOf());
      const lossy = losingWrites();
      const job = {
        order_id: sale.orderId,
        business_id: BUSINESS,
        branch_id: BRANCH,
        shop_id: SHOP,
        job_metadata: { item_ids: sale.items.map((line) => line.id), is_reprint: false },
      };
      const found = [
        await orders.createPrintJob(lossy, { ...job, job_type: "COMANDA", status: "PENDING" }),
        await orders.createPrintJob(lossy, {
          ...job,
          job_type: "CUSTOMER_RECEIPT",
          status: "PENDING",
          job_metadata: { item_ids: job.job_metadata.item_ids },
        }),
        await orders.createPrintJob(lossy, {
          ...job,
          job_type: "CUSTOMER_RECEIPT",
          status: "FAILED",
          error_log: "Fallo de comunicación con la impresora térmica.",
          retry_count: 1,
        }),
      ];
      const jobs = await orders.listPrintJobs(c, { businessId: BUSINESS });
      expect(jobs.filter((row) => row.order_id === sale.orderId)).toEqual(found);
      return found;
    },
  ],
  [
    "pairing, PIN sign-in and unpairing",
    async (c) => {
      const paired = await terminal.pairTerminal(c, DEMO.terminals[1].pairingCode);
      const unpaired = new ApiClient(backend.url, backend.anonKey, {
        fetch: (input, init) => {
          const headers = new Headers(init?.headers);
          headers.set("Authorization", `Bearer ${paired.accessToken}`);
          return fetch(input, { ...init, headers });
        },
      });
      expectFilled(await loginOperator(unpaired, DEMO.operators[1].pin));
      await terminal.unpairDevice(unpaired, paired.accessToken);
      return paired;
    },
  ],
];

describe.each([
  ["full", false],
  ["sparse", true],
])("every service's answer has its declared shape (%s answers)", (_, sparse) => {
  let client: BackendClient;
  beforeAll(async () => {
    backend = await startBackend({ port: 0, sparse });
  });
  afterAll(async () => {
    await backend.close();
  });
  // A row left out of a list is a row whose shape went unread.
  let rowsLeftOut = 0;
  let stopCounting = () => {};
  beforeEach(async () => {
    backend.reset();
    client = await signedInClient();
    rowsLeftOut = 0;
    stopCounting = onRowsLeftOut((count) => (rowsLeftOut += count));
  });
  afterEach(() => {
    stopCounting();
  });

  describe.each([
    ["reads", reads],
    ["writes", writes],
  ])("%s", (_kind, cases) => {
    it.each(cases)("%s", async (_, run) => {
      expectFilled(await run(client));
      expect(rowsLeftOut).toBe(0);
    });
  });

  // An order in every lean form a backend may give it, read by the services the order's screens,
  // tickets and shift count use: each form reads as not there, and nothing is left out.
  it.runIf(sparse)("an order comes in every lean form, and is read whole", async () => {
    const page = await orders.listOrders(client, { businessId: BUSINESS, terminalId: CAJA_2.id });
    const listed = page.data.find((row) => row.localId === null);
    if (!listed) throw new Error("the sparse backend lists no order without a number");
    const sent = unwrap(await client.rpc("get_order_by_id", { p_order_id: listed.id }));
    expect(sent).toMatchObject({
      local_id: null,
      surcharge_total: null,
      deliveries: [{ address: { street_number: 742 } }],
      bookings: [{ period: null }],
      metadata: {
        printStatus: { comandaStatus: null },
        posContext: { tableId: null, dinersCount: null, customerNameAdhoc: null },
      },
    });
    expect(sent).not.toHaveProperty("discount_total");
    const components = (sent as { items: { parent_item_id?: number | null }[] }).items.filter(
      (line) => typeof line.parent_item_id === "number",
    );
    expect(components).toEqual([
      expect.objectContaining({ price_at_order: null, metadata: { print_status: null } }),
      expect.objectContaining({ price_at_order: null, metadata: { print_status: null } }),
    ]);

    const detail = await orders.getOrderById(client, listed.id);
    expect(detail.items.filter(isSaleLine).map((line) => line.amount)).toEqual([350000]);
    expect(detail.deliveries[0]?.address?.street_number).toBe("742");
    expect([detail.discount_total, detail.surcharge_total, detail.bookings]).toEqual([
      null,
      null,
      [{ period: null }],
    ]);
    expect([detail.business?.name, detail.shop?.branch_id]).toEqual([null, null]);

    const [order] = unwrap(
      await client.from("Order").select("local_id, shift_id").eq("id", listed.id),
    ) as { local_id: number | null; shift_id: number }[];
    expect(order?.local_id).toBeNull();
    const shift = await shifts.getShiftDetail(client, order?.shift_id ?? 0);
    // The shift's pickup was taken by the cashier; the phone order by the administrator.
    expect(shift.orders).toEqual([
      { operator: { id: CASHIER, name: DEMO.operators[1].name } },
      { operator: { id: DEMO.operators[0].id, name: DEMO.operators[0].name } },
    ]);
    expect(rowsLeftOut).toBe(0);
  });

  // A pickup numbered with a text, without a price, for a business without a name at a shop
  // without a branch, whose coffee's milk was kept without the option's name: listed, read whole
  // and counted in its shift by its number as it came, each form read as not there.
  it.runIf(sparse)("a pickup in its lean forms is listed, read whole and counted", async () => {
    const [pickup] = unwrap(
      await client
        .from("Order")
        .select("id, local_id, shift_id")
        .eq("business_id", BUSINESS)
        .eq("total_amount", 350000),
    ) as { id: number; local_id: unknown; shift_id: number }[];
    if (!pickup) throw new Error("the sparse backend has no pickup");
    expect(pickup.local_id).toBe("A-17");
    const page = await orders.listOrders(client, { businessId: BUSINESS, terminalId: CAJA_2.id });
    expect(page.data.filter((row) => row.id === pickup.id)).toEqual([
      expect.objectContaining({ localId: "A-17", totalAmount: 350000 }),
    ]);

    const sent = unwrap(await client.rpc("get_order_by_id", { p_order_id: pickup.id }));
    expect(sent).toMatchObject({
      business: { name: null },
      shop: { branch_id: null },
      deliveries: [{ logistic: { name: "PICKUP" }, price: null, address: null }],
      items: [{ modifiers: [{ group_name: "Leche", option_name: null }] }, { modifiers: null }],
    });
    expect(sent).not.toHaveProperty("subtotal_amount");

    const detail = await orders.getOrderById(client, pickup.id);
    expect(detail.deliveries).toEqual([
      { logistic: { name: "PICKUP" }, price: null, address: null },
    ]);
    expect(detail.items.filter(isSaleLine).map((line) => line.amount)).toEqual([230000, 120000]);
    expect(detail.items[0]?.modifiers).toEqual([
      { group_name: "Leche", option_name: null, price_delta: 30000 },
    ]);
    expect([detail.business?.name, detail.shop?.branch_id, detail.subtotal_amount]).toEqual([
      null,
      null,
      null,
    ]);
    expect(detail.local_id).toBe("A-17");

    const shift = await shifts.getShiftDetail(client, pickup.shift_id);
    expect(
      shift.payments.map((payment) => {
        const order = payment.orderpayments[0]?.order;
        return [payment.amount, order?.id, order?.local_id];
      }),
    ).toContainEqual([350000, pickup.id, "A-17"]);
    expect(rowsLeftOut).toBe(0);
  });

  // The services above meet these forms; this is that they are sent.
  it.runIf(sparse)("table reads send null where the client reads a fallback", async () => {
    const job = unwrap(await client.from("OrderPrintJob").select("job_metadata").limit(1));
    const item = unwrap(await client.from("Item").select("is_active, allow_open_price").limit(1));
    const balance = unwrap(
      await client
        .from("PosShiftBalance")
        .select("opening_amount")
        .eq("opening_amount", 0)
        .limit(1),
    );
    expect([job, item, balance]).toEqual([
      [{ job_metadata: null }],
      [{ is_active: null, allow_open_price: null }],
      [{ opening_amount: null }],
    ]);
  });
});
