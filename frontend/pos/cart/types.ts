// The records of a sale in progress, as the cart store holds and persists them.
import type { BaseUnit } from "@/data/domain";
import type { GlobalItem, ItemPriceListEntry, ItemVariantGroupEntry } from "@/data/catalog/types";
import type { OrderDetail } from "@/data/orders/types";

// The product of a line: a shop product as the catalog gives it, or one of the two transient
// forms the sales screen builds (a global-catalog pick, a quick-add of an unknown barcode).
// The whole record is kept in the line and persisted with it.
export interface CartItem {
  id: number;
  name: string;
  price: number;
  base_unit?: BaseUnit | null;
  allow_open_price?: boolean | null;
  item_price_list?: ItemPriceListEntry[] | null;
  variant_groups?: ItemVariantGroupEntry[] | null;
  combo_components?: { quantity: number; name: string }[] | null;
  image_url?: string | null;
  barcode?: string | null;
  global_item?: { barcode: string | null } | null;
  description?: string | null;
  is_global?: boolean;
  is_new_local?: boolean;
  global_item_id?: number | null;
  category?: { id: number; name: string } | null;
  kind?: { id: number; name: string } | null;
  cost_price?: number | null;
  // Columns of a global-catalog row travel along unchanged.
  plugin_id?: GlobalItem["plugin_id"];
  suggested_price?: GlobalItem["suggested_price"];
  default_pos_unit?: GlobalItem["default_pos_unit"];
}

export interface SelectedModifier {
  groupId: number;
  groupName: string;
  optionId: number;
  optionName: string;
  priceDelta: number;
  slotIndex: number | null;
}

export interface CartLine {
  cartKey: string;
  item: CartItem;
  // Units, or grams / millilitres for GRAM / LITER items; 1 for an open-price line.
  quantity: number;
  selectedModifiers: SelectedModifier[];
  // Cents per unit (per kilogram or litre for weighed items), every option included.
  unitPrice: number;
  note?: string;
}

export type Cart = Record<string, CartLine>;

export interface PriceAdjustment {
  type: "discount" | "surcharge";
  method: "percentage" | "fixed";
  // A percentage as typed (0 < value ≤ 100), or whole cents for "fixed".
  value: number;
}

export interface CustomPayment {
  method: "CASH" | "DEBIT_CARD" | "CREDIT_CARD" | "VIRTUAL_WALLET";
  currency_id: number;
  amount: number;
  exchange_rate: number;
}

// What a sale keeps of its last send: the attempt id every later send of the sale carries, the
// payload it sent (but its id), and whether the id went out before with another cart. A sale
// that adds to an order keeps the ids of the payments the order held before the sale's first
// send: whichever send is recorded, the payments beyond them are the sale's. Null for a sale
// that makes its own order.
export interface SaleAttempt {
  id: string;
  payload: string;
  otherCarts: boolean;
  heldPaymentIds: number[] | null;
}

export interface PendingOrder {
  id: string;
  clientName: string;
  customerNote: string;
  cart: Cart;
  adjustment: PriceAdjustment | null;
  timestamp: string;
  // A paused sale that was sent before keeps its attempt id for when it is resumed.
  saleAttempt?: SaleAttempt | null;
}

export type PaymentMode = "CASH" | "VIRTUAL_WALLET" | "CUSTOM";

export type EditedOrder = Pick<
  OrderDetail,
  "id" | "items" | "customer" | "customer_note" | "metadata" | "local_id"
>;
