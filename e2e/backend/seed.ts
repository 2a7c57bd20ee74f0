import { accessFor } from "./access";
import { pinDigest, type Principal, Tokens } from "./auth";
import type { Database } from "./dialect/database";
import type { Row } from "./dialect/schema";
import { functions } from "./rpc";
import { onPrintJobWritten } from "./rpc/orders";
import { callRpc, type RpcContext } from "./rpc/registry";

/** What a demo or a journey needs to sign in to the seeded business. */
export const DEMO = {
  businessId: 1,
  branchId: 1,
  shopId: 1,
  terminals: [
    { id: 1, name: "Caja 1", pairingCode: "123456", requiresCashSession: true },
    { id: 2, name: "Caja 2", pairingCode: "654321", requiresCashSession: false },
  ],
  operators: [
    { id: 1, name: "Ana Administradora", role: "ADMIN", pin: "1234" },
    { id: 2, name: "Carlos Cajero", role: "CASHIER", pin: "5678" },
  ],
  ownerUserId: "00000000-0000-4000-8000-000000000001",
} as const;

function insertAll(db: Database, table: string, rows: Row[]): void {
  rows.forEach((row) => db.insert(table, row));
}

/**
 * A time of the day `daysAgo` days before today, in local time, as ISO text. A time of today
 * that hasn't come yet is now: seeded history never lies in the future, where it would top
 * every list sorted newest first (at night, "today 08:30" is hours ahead).
 */
function at(daysAgo: number, hours: number, minutes = 0): string {
  const day = new Date();
  day.setDate(day.getDate() - daysAgo);
  day.setHours(hours, minutes, 0, 0);
  return new Date(Math.min(day.getTime(), Date.now())).toISOString();
}

function referenceData(db: Database): void {
  insertAll(
    db,
    "Status",
    ["PENDING", "CONFIRMED", "IN_PROGRESS", "READY", "COMPLETED", "CANCELLED", "FAILED"].map(
      (name) => ({ name }),
    ),
  );
  insertAll(
    db,
    "PaymentMethod",
    ["CASH", "TRANSFER", "CARD", "MERCADO_PAGO", "VIRTUAL_WALLET", "DEBIT_CARD", "CREDIT_CARD"].map(
      (name) => ({ name }),
    ),
  );
  insertAll(db, "SupportedCurrencies", [
    { id: 1, name: "ARS" },
    { id: 2, name: "USD" },
  ]);
  insertAll(
    db,
    "ItemKind",
    ["PRODUCT", "COMBO", "INGREDIENT", "SERVICE", "DIGITAL"].map((name) => ({ name })),
  );
  insertAll(db, "BusinessType", [
    { code: "RETAIL", display_name: "Almacén / Minimercado" },
    { code: "RESTAURANT", display_name: "Restaurante / Cafetería" },
    { code: "LEGACY", display_name: "Tipo retirado", is_active: false },
  ]);
}

function business(db: Database): void {
  db.insert("Business", {
    name: "Almacén y Café La Esquina",
    description: "Almacén de barrio con cafetería",
    slug: "la-esquina",
    business_type_id: 2,
  });
  insertAll(db, "BusinessModule", [
    { business_id: 1, plugin_code: "TABLE_MANAGEMENT", is_active: true, settings: {} },
  ]);
  insertAll(db, "Branch", [
    {
      business_id: 1,
      name: "Casa Central",
      street_name: "Av. Corrientes",
      street_number: "1234",
      location: { type: "Point", coordinates: [-58.3838, -34.6037] },
    },
    {
      business_id: 1,
      name: "Sucursal Norte",
      street_name: "Av. Cabildo",
      street_number: "2050",
      location: { type: "Point", coordinates: [-58.4563, -34.5621] },
    },
  ]);
  insertAll(db, "Shop", [
    {
      business_id: 1,
      branch_id: 1,
      name: "Mostrador",
      inner_name: "Mostrador Central",
      channel_type: "POS",
    },
    {
      business_id: 1,
      branch_id: 1,
      name: "Tienda Web",
      inner_name: "Tienda Online",
      channel_type: "WEB_STORE",
    },
    { business_id: 1, branch_id: 2, name: "Mostrador Norte", channel_type: "POS" },
  ]);
  for (const terminal of DEMO.terminals) {
    db.insert("Terminal", {
      business_id: 1,
      branch_id: 1,
      shop_id: 1,
      name: terminal.name,
      pairing_code: terminal.pairingCode,
      require_cash_session: terminal.requiresCashSession,
    });
  }
  db.insert("SafeUserProfiles", { id: DEMO.ownerUserId, business_id: 1, full_name: "Lucía Dueña" });
  for (const operator of DEMO.operators) {
    db.insert("PosOperator", {
      business_id: 1,
      name: operator.name,
      role: operator.role,
      user_id: operator.role === "ADMIN" ? DEMO.ownerUserId : null,
      created_at: at(30, 9),
    });
    db.insert("OperatorCredential", {
      operator_id: operator.id,
      pin_hash: pinDigest(1, operator.pin),
    });
  }
}

function catalog(db: Database): void {
  insertAll(
    db,
    "ItemCategory",
    ["Bebidas", "Almacén", "Fiambrería", "Panadería", "Cafetería", "Descontinuados"].map(
      (name) => ({
        business_id: 1,
        name,
        is_active: name !== "Descontinuados",
      }),
    ),
  );
  const item = (name: string, category: number, price: number, extra: Row = {}) => ({
    business_id: 1,
    kind_id: 1,
    name,
    category_id: category,
    price,
    cost_price: Math.round(price * 0.6),
    created_at: at(20, 9),
    ...extra,
  });
  insertAll(db, "Item", [
    item("Coca-Cola 500 ml", 1, 150000, { barcode: "7790895000997" }), // 1
    item("Agua Mineral 1,5 L", 1, 90000, { barcode: "7798113300010" }), // 2
    item("Alfajor de Chocolate", 2, 80000, {
      barcode: "7790580123456",
      description: "Alfajor triple con dulce de leche",
    }), // 3
    item("Queso Cremoso", 3, 1200000, { base_unit: "GRAM" }), // 4: per kilogram
    item("Jamón Cocido", 3, 1800000, { base_unit: "GRAM" }), // 5
    item("Pan Francés", 4, 300000, { base_unit: "GRAM" }), // 6
    item("Café", 5, 200000, { description: "Café de especialidad" }), // 7: with variant groups
    item("Varios", 2, 0, { allow_open_price: true, cost_price: 0 }), // 8: open price
    item("Combo Desayuno", 5, 350000, { kind_id: 2 }), // 9: coffee and two croissants
    item("Medialuna", 4, 60000), // 10
    item("Aceite de Oliva 500 ml", 2, 950000, { barcode: "7791234000011" }), // 11: out of stock
    item("Vino Tinto Suelto", 1, 800000, { base_unit: "LITER" }), // 12: per litre
    item("Yerba Discontinuada", 6, 400000, { is_active: false, barcode: "7790387000017" }), // 13
  ]);
  for (const itemId of [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]) {
    db.insert("ShopItem", { item_id: itemId, shop_id: 1 });
    db.insert("ShopItem", { item_id: itemId, shop_id: 3 });
  }
  insertAll(
    db,
    "ShopItem",
    [1, 2, 3, 11].map((itemId) => ({ item_id: itemId, shop_id: 2 })),
  );
  insertAll(db, "ItemCombo", [
    { combo_item_id: 9, component_item_id: 7, quantity: 1 },
    { combo_item_id: 9, component_item_id: 10, quantity: 2 },
  ]);
  insertAll(db, "VariantGroup", [
    {
      business_id: 1,
      name: "Tamaño",
      selection_type: "single",
      min_selections: 1,
      max_selections: 1,
      is_required: true,
    },
    {
      business_id: 1,
      name: "Extras",
      selection_type: "multi",
      min_selections: 0,
      max_selections: 2,
    },
    {
      business_id: 1,
      custom_item_id: 7,
      name: "Leche",
      selection_type: "single",
      min_selections: 0,
      max_selections: 1,
      affects_price: false,
    },
  ]);
  insertAll(db, "VariantOption", [
    { group_id: 1, name: "Chico", price_delta: 0, sort_order: 0 },
    { group_id: 1, name: "Mediano", price_delta: 50000, sort_order: 1 },
    { group_id: 1, name: "Grande", price_delta: 100000, sort_order: 2 },
    { group_id: 2, name: "Shot extra", price_delta: 40000, sort_order: 0 },
    { group_id: 2, name: "Leche de almendras", price_delta: 30000, sort_order: 1 },
    { group_id: 3, name: "Entera", sort_order: 0 },
    { group_id: 3, name: "Descremada", sort_order: 1 },
  ]);
  insertAll(db, "ItemVariantGroup", [
    { item_id: 7, group_id: 1, sort_order: 0 },
    { item_id: 7, group_id: 2, sort_order: 1 },
    { item_id: 7, group_id: 3, sort_order: 2 },
  ]);
  insertAll(db, "PriceList", [
    { business_id: 1, name: "Mayorista" },
    { business_id: 1, name: "Delivery" },
  ]);
  insertAll(db, "ItemPriceList", [
    { item_id: 1, price_list_id: 1, price_cents: 120000 },
    { item_id: 2, price_list_id: 1, price_cents: 70000 },
    { item_id: 3, price_list_id: 1, price_cents: 65000 },
    { item_id: 1, price_list_id: 2, price_cents: 170000 },
    { item_id: 7, price_list_id: 2, price_cents: 230000 },
  ]);
  const stock: [number, number, Row?][] = [
    [1, 48],
    [2, 24],
    [3, 100],
    [4, 5000],
    [5, 3000],
    [6, 10000],
    [10, 60],
    [11, 0],
    [12, 20000, { allow_negative_stock: true }],
  ];
  for (const [itemId, quantity, extra] of stock) {
    db.insert("BranchItem", {
      branch_id: 1,
      item_id: itemId,
      current_stock: quantity,
      reorder_level: 5,
      ...extra,
    });
    db.insert("BranchItem", {
      branch_id: 2,
      item_id: itemId,
      current_stock: Math.floor(quantity / 2),
    });
  }
  insertAll(db, "GlobalPlugin", [
    {
      name: "Catálogo Global de Almacén",
      description: "Productos de consumo masivo con código de barras",
      preview_url: null,
    },
    {
      name: "Catálogo de Farmacia",
      description: "Productos de perfumería y farmacia",
      preview_url: null,
    },
  ]);
  insertAll(db, "GlobalItem", [
    {
      plugin_id: 1,
      barcode: "7790070410120",
      name: "Galletitas Criollitas 100 g",
      suggested_price: 120000,
    },
    {
      plugin_id: 1,
      barcode: "7790040613407",
      name: "Arroz Largo Fino 1 kg",
      suggested_price: 180000,
    },
    { plugin_id: 1, barcode: "7790895000997", name: "Coca-Cola 500 ml", suggested_price: 150000 },
    {
      plugin_id: 2,
      barcode: "7791293000016",
      name: "Alcohol en Gel 250 ml",
      suggested_price: 250000,
    },
  ]);
  insertAll(db, "BusinessPluginSubscription", [{ business_id: 1, plugin_id: 1 }]);
  insertAll(db, "Module_RestaurantZone", [
    { business_id: 1, name: "Salón" },
    { business_id: 1, name: "Terraza" },
  ]);
  insertAll(db, "Module_RestaurantTable", [
    { business_id: 1, zone_id: 1, name: "M1", grid_x: 0, grid_y: 0 },
    { business_id: 1, zone_id: 1, name: "M2", grid_x: 1, grid_y: 0 },
    { business_id: 1, zone_id: 1, name: "M3", grid_x: 2, grid_y: 0 },
    { business_id: 1, zone_id: 2, name: "T1", grid_x: 0, grid_y: 0 },
  ]);
  insertAll(db, "StockAudit", [
    {
      branch_id: 1,
      status: "PENDING",
      created_by: DEMO.ownerUserId,
      admin_notes: "Contar bebidas de la heladera",
      created_at: at(1, 8),
    },
  ]);
  insertAll(db, "StockAuditItem", [
    { audit_id: 1, item_id: 1 },
    { audit_id: 1, item_id: 2 },
  ]);
}

/**
 * What the sales screen shows beyond the basic catalog: a burger with a required choice and
 * extras, an ice cream whose flavours fill slots, and a rope sold by the metre. The groups
 * belong to their item, so the business's shared groups stay as they were.
 */
function salesScreenCatalog(db: Database): void {
  const item = (name: string, category: number, price: number, extra: Row = {}) =>
    db.insert("Item", {
      business_id: 1,
      kind_id: 1,
      name,
      category_id: category,
      price,
      cost_price: Math.round(price * 0.5),
      created_at: at(20, 9),
      ...extra,
    });
  const burger = item("Hamburguesa Completa", 5, 850000, {
    description: "Medallón de carne con lechuga y tomate",
  });
  const iceCream = item("Helado 1/4 kg", 5, 450000);
  const rope = item("Soga de Nylon", 2, 35000, { base_unit: "METER" });
  for (const added of [burger, iceCream, rope]) {
    db.insert("ShopItem", { item_id: added.id, shop_id: 1 });
    db.insert("ShopItem", { item_id: added.id, shop_id: 3 });
  }
  db.insert("ItemPriceList", { item_id: burger.id, price_list_id: 1, price_cents: 700000 });

  const group = (itemId: unknown, row: Row, options: [string, number][]) => {
    const created = db.insert("VariantGroup", { business_id: 1, custom_item_id: itemId, ...row });
    options.forEach(([name, price_delta], sort_order) =>
      db.insert("VariantOption", { group_id: created.id, name, price_delta, sort_order }),
    );
    db.insert("ItemVariantGroup", {
      item_id: itemId,
      group_id: created.id,
      sort_order: created.id,
    });
  };
  group(
    burger.id,
    {
      name: "Punto de la carne",
      selection_type: "single",
      min_selections: 1,
      max_selections: 1,
      is_required: true,
    },
    [
      ["Jugoso", 0],
      ["A punto", 0],
      ["Bien cocido", 0],
    ],
  );
  group(
    burger.id,
    { name: "Agregados", selection_type: "multi", min_selections: 0, max_selections: 3 },
    [
      ["Cheddar", 80000],
      ["Panceta", 120000],
      ["Huevo frito", 60000],
      ["Cebolla caramelizada", 50000],
    ],
  );
  group(
    iceCream.id,
    {
      name: "Gustos",
      selection_type: "multi_slot",
      min_selections: 1,
      max_selections: 3,
      is_required: true,
      affects_price: false,
    },
    [
      ["Chocolate", 0],
      ["Dulce de leche", 0],
      ["Frutilla", 0],
      ["Vainilla", 0],
    ],
  );
}

const sale = (items: Row, extra: Row = {}): Row => {
  const lines = Object.values(items) as Row[];
  const total = lines.reduce((sum, line) => {
    const weighed = line.base_unit === "GRAM" || line.base_unit === "LITER";
    return (
      sum +
      (weighed
        ? Math.round((Number(line.price) * Number(line.quantity)) / 1000)
        : Number(line.price) * Number(line.quantity))
    );
  }, 0);
  return {
    businessId: 1,
    shopId: 1,
    terminalId: 1,
    operatorId: 2,
    shiftId: null,
    paymentMethod: "CASH",
    totalAmount: total,
    customerNote: "",
    items,
    metadata: {},
    priceListId: null,
    discountTotal: 0,
    surchargeTotal: 0,
    ...extra,
  };
};

/**
 * A sale line as the point of sale sends it: an item sold by the unit, without modifiers,
 * unless `extra` says otherwise. The backend's own tests build their sales with it too.
 */
export const saleLine = (
  id: number,
  name: string,
  price: number,
  quantity: number,
  extra: Row = {},
) => ({
  id,
  quantity,
  price,
  name,
  modifier_option_ids: [],
  is_global: false,
  is_new_local: false,
  global_item_id: null,
  barcode: null,
  base_unit: "UNIT",
  note: null,
  ...extra,
});

/**
 * History made through the backend's own functions, so it is consistent: a shift closed
 * yesterday with its sales and a pay-out, and an open table order of today.
 */
function history(
  db: Database,
  setClock: (clock: (() => string) | null) => void,
  now: () => string,
): void {
  const tokens = new Tokens(db);
  const cashier: Principal = {
    kind: "operator",
    terminalId: 1,
    businessId: 1,
    branchId: 1,
    operatorId: 2,
    role: "CASHIER",
  };
  const ctx: RpcContext = { db, principal: cashier, access: accessFor(db, cashier), tokens, now };
  const call = (name: string, args: Row, time: string) => {
    setClock(() => time);
    return callRpc(functions, name, args, ctx);
  };

  setClock(() => at(1, 8));
  const shift = db.insert("PosShift", {
    terminal_id: 1,
    opened_by_operator_id: 2,
    status: "OPEN",
    opened_at: at(1, 8),
  });
  db.insert("PosShiftBalance", {
    shift_id: shift.id,
    currency_id: 1,
    opening_amount: 1000000,
    expected_amount: 1000000,
  });
  const inShift = { shiftId: shift.id };
  call(
    "dispatch_pos_order",
    {
      p_params: sale(
        {
          a: saleLine(1, "Coca-Cola 500 ml", 150000, 2),
          b: saleLine(3, "Alfajor de Chocolate", 80000, 3),
        },
        inShift,
      ),
    },
    at(1, 9, 15),
  );
  call(
    "dispatch_pos_order",
    {
      p_params: sale(
        {
          a: saleLine(4, "Queso Cremoso", 1200000, 250, { base_unit: "GRAM" }),
          b: saleLine(6, "Pan Francés", 300000, 500, { base_unit: "GRAM" }),
        },
        { ...inShift, paymentMethod: "VIRTUAL_WALLET" },
      ),
    },
    at(1, 11, 40),
  );
  call(
    "dispatch_pos_order",
    {
      p_params: sale(
        {
          a: saleLine(9, "Combo Desayuno", 350000, 1),
          b: saleLine(7, "Café", 250000, 1, { modifier_option_ids: [2] }),
        },
        {
          ...inShift,
          paymentMethod: undefined,
          payments: [
            { method: "CASH", currency_id: 1, amount: 300000, exchange_rate: 1 },
            { method: "CASH", currency_id: 2, amount: 200, exchange_rate: 1500 },
          ],
          metadata: { posContext: { customerNameAdhoc: "Marta" } },
        },
      ),
    },
    at(1, 16, 5),
  );
  setClock(() => at(1, 18));
  db.insert("PosCashMovement", {
    shift_id: shift.id,
    operator_id: 2,
    type: "PAY_OUT",
    amount: 150000,
    currency_id: 1,
    concept: "Pago a proveedor de pan",
    created_at: at(1, 18),
  });
  call(
    "close_pos_shift",
    {
      p_shift_id: shift.id,
      p_counted_balances: [
        { currency_id: 1, counted_amount: 1680000 },
        { currency_id: 2, counted_amount: 200 },
      ],
      p_operator_id: 2,
    },
    at(1, 20),
  );

  const [tableOrder] = call(
    "dispatch_pos_order",
    {
      p_params: sale(
        {
          a: saleLine(7, "Café", 200000, 2, { modifier_option_ids: [1] }),
          b: saleLine(10, "Medialuna", 60000, 4),
        },
        { terminalId: 2, paymentMethod: undefined, payments: [] },
      ),
      p_modules: { TABLE_MANAGEMENT: { tableId: 2, dinersCount: 2 } },
    },
    at(0, 8, 30),
  ) as Row[];
  setClock(() => at(0, 8, 31));
  const job = db.insert("OrderPrintJob", {
    order_id: tableOrder?.orderId,
    business_id: 1,
    branch_id: 1,
    shop_id: 1,
    job_type: "COMANDA",
    status: "PRINTED",
    printed_at: at(0, 8, 31),
    job_metadata: { item_ids: [], is_reprint: false },
  });
  onPrintJobWritten(db, job);
  setClock(null);
}

/** Fills an empty database with the demo business. */
export function seed(
  db: Database,
  now: () => string,
  setClock: (clock: (() => string) | null) => void,
): void {
  db.transaction(() => {
    referenceData(db);
    business(db);
    catalog(db);
    salesScreenCatalog(db);
    history(db, setClock, now);
  });
}
