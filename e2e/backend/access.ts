import { hasLevel, type Level, type Principal, requireLevel } from "./auth";
import type { Database } from "./dialect/database";
import { ApiError } from "./dialect/errors";
import type { Access, WriteAction } from "./dialect/rest";
import type { Row } from "./dialect/schema";

/** "none": no client may do it; such rows are written by the backend's functions only. */
type Rule = Level | "none";

interface TableRule {
  read: Rule;
  insert: Rule;
  update: Rule;
  delete: Rule;
  /** The business a row belongs to; absent for reference data shared by every business. */
  business?: (row: Row, db: Database) => unknown;
}

const lookup = (db: Database, table: string, id: unknown) =>
  id === null || id === undefined ? undefined : db.read(table).find((row) => row.id === id);

const direct = (row: Row) => row.business_id;
const viaBranch = (row: Row, db: Database) => lookup(db, "Branch", row.branch_id)?.business_id;
const viaItem = (row: Row, db: Database) => lookup(db, "Item", row.item_id)?.business_id;
const viaOrder = (row: Row, db: Database) => lookup(db, "Order", row.order_id)?.business_id;
const viaShift = (row: Row, db: Database) =>
  lookup(db, "Terminal", lookup(db, "PosShift", row.shift_id)?.terminal_id)?.business_id;

const readOnly = (read: Rule, business?: TableRule["business"]): TableRule => ({
  read,
  insert: "none",
  update: "none",
  delete: "none",
  business,
});
const editable = (read: Rule, write: Rule, business?: TableRule["business"]): TableRule => ({
  read,
  insert: write,
  update: write,
  delete: write,
  business,
});

/**
 * The server's access rules, mirroring what the terminal's guards allow: a paired terminal
 * (device token) reaches what the start-up gate, the print queue and the close guard need;
 * the routed screens need a signed-in operator; the screens reserved for ADMIN need an ADMIN
 * operator to write. Every row that belongs to a business is visible to that business only.
 */
const RULES: Record<string, TableRule> = {
  BusinessType: readOnly("operator"),
  Business: { ...readOnly("operator", (row) => row.id), update: "admin" },
  BusinessModule: editable("operator", "admin", direct),
  Branch: readOnly("operator", direct),
  Shop: readOnly("operator", direct),
  Terminal: readOnly("device", direct),
  SafeUserProfiles: readOnly("operator", direct),
  PosOperator: readOnly("operator", direct),
  OperatorCredential: readOnly("none"),
  ItemKind: readOnly("operator"),
  ItemCategory: editable("operator", "admin", direct),
  Item: editable("operator", "admin", direct),
  ShopItem: editable("operator", "admin", viaItem),
  PriceList: editable("operator", "admin", direct),
  ItemPriceList: editable("operator", "admin", viaItem),
  ItemCombo: editable(
    "operator",
    "admin",
    (row, db) => lookup(db, "Item", row.combo_item_id)?.business_id,
  ),
  ItemVariantGroup: editable("operator", "admin", viaItem),
  VariantGroup: editable("operator", "admin", direct),
  VariantOption: editable(
    "operator",
    "admin",
    (row, db) => lookup(db, "VariantGroup", row.group_id)?.business_id,
  ),
  GlobalPlugin: readOnly("operator"),
  GlobalItem: readOnly("operator"),
  BusinessPluginSubscription: editable("operator", "admin", direct),
  BranchItem: { ...readOnly("operator", viaBranch), update: "admin" },
  StockTransaction: readOnly("operator", viaBranch),
  StockMovement: readOnly("operator", (row, db) =>
    viaBranch(lookup(db, "StockTransaction", row.transaction_id) ?? {}, db),
  ),
  StockAudit: { ...readOnly("operator", viaBranch), insert: "admin", update: "operator" },
  StockAuditItem: {
    ...readOnly("operator", (row, db) =>
      viaBranch(lookup(db, "StockAudit", row.audit_id) ?? {}, db),
    ),
    insert: "admin",
    update: "operator",
  },
  Status: readOnly("device"),
  PaymentMethod: readOnly("device"),
  SupportedCurrencies: readOnly("device"),
  Customer: readOnly("operator", direct),
  Order: { ...readOnly("operator", direct), update: "operator" },
  OrderItem: readOnly("operator", viaOrder),
  OrderItemModifier: readOnly("operator", (row, db) =>
    viaOrder(lookup(db, "OrderItem", row.order_item_id) ?? {}, db),
  ),
  Payment: readOnly("operator", direct),
  OrderPayment: readOnly("operator", viaOrder),
  OrderDelivery: readOnly("operator", viaOrder),
  OrderBooking: readOnly("operator", viaOrder),
  OrderPrintJob: { ...readOnly("device", direct), insert: "device", update: "device" },
  PosShift: {
    ...readOnly("device", (row, db) => lookup(db, "Terminal", row.terminal_id)?.business_id),
    insert: "operator",
  },
  PosShiftBalance: { ...readOnly("device", viaShift), insert: "operator" },
  PosCashMovement: { ...readOnly("operator", viaShift), insert: "operator" },
  vw_shift_stock_summary: readOnly("operator", viaShift),
  Module_RestaurantZone: editable("operator", "operator", direct),
  Module_RestaurantTable: editable("operator", "operator", direct),
  Module_RestaurantOrder: editable("operator", "operator", viaOrder),
  Report: { ...readOnly("operator", (row) => row.business_affected_id), insert: "operator" },
  Suggestion: {
    ...readOnly(
      "operator",
      (row, db) => lookup(db, "PosOperator", row.author_operator_id)?.business_id,
    ),
    insert: "operator",
  },
};

function rule(table: string): TableRule {
  const found = RULES[table];
  if (!found) throw new Error(`no access rule for table ${table}`);
  return found;
}

const meets = (principal: Principal, needed: Rule) =>
  needed !== "none" && hasLevel(principal, needed);

function demand(principal: Principal, needed: Rule, what: string): void {
  if (needed === "none") throw new ApiError(403, "42501", `permission denied for ${what}`);
  requireLevel(principal, needed);
}

const ACTION_OF_METHOD: Record<string, WriteAction[]> = {
  POST: ["insert"],
  PATCH: ["update"],
  DELETE: ["delete"],
};

/** Refuses a request the caller's level does not allow, before anything is read or written. */
export function checkTableRequest(
  principal: Principal,
  table: string,
  method: string,
  upsert: boolean,
): void {
  const tableRule = rule(table);
  if (method === "GET" || method === "HEAD") {
    demand(principal, tableRule.read, `table ${table}`);
    return;
  }
  const actions = upsert
    ? (["insert", "update"] as WriteAction[])
    : (ACTION_OF_METHOD[method] ?? []);
  for (const action of actions) demand(principal, tableRule[action], `table ${table}`);
}

export function businessOf(principal: Principal): number | null {
  return principal.kind === "anon" ? null : principal.businessId;
}

/** The row-level side of the rules, for the dialect engine. */
export function accessFor(db: Database, principal: Principal): Access {
  const belongs = (table: string, row: Row) => {
    const business = rule(table).business;
    return !business || business(row, db) === businessOf(principal);
  };
  return {
    db,
    visible: (table, row) => meets(principal, rule(table).read) && belongs(table, row),
    checkWrite: (table, _action, row) => {
      if (!belongs(table, row)) {
        throw new ApiError(
          403,
          "42501",
          `new row violates row-level security policy for table "${table}"`,
        );
      }
    },
  };
}
