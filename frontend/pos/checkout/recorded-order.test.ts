import { describe, expect, it } from "vitest";
import type { FoundCheckoutOrder, RecordedOrderItem } from "@/data/orders/types";
import { addQuantity } from "../cart/lines";
import type { CartItem, CartLine, SelectedModifier } from "../cart/types";
import type { SentSale } from "./checkout-attempt";
import { isPrintable } from "./completed-order";
import { type Recording, soldSale } from "./recorded-order";

const soda: CartItem = { id: 1, name: "Coca-Cola 500 ml", price: 150_000 };
const water: CartItem = { id: 2, name: "Agua Mineral 500 ml", price: 240_000 };
const cheese: CartItem = { id: 4, name: "Queso Cremoso", price: 1_000_000, base_unit: "GRAM" };
// A product the backend makes at the sale: its id in the order is not the cart's.
const fromCatalog: CartItem = { id: -7, name: "Alfajor", price: 90_000, is_global: true };
const ham: SelectedModifier = {
  groupId: 3,
  groupName: "Relleno",
  optionId: 9,
  optionName: "Jamón",
  priceDelta: 0,
  slotIndex: null,
};

const linesOf = (...entries: [CartItem, number, SelectedModifier[]?][]): CartLine[] =>
  Object.values(
    entries.reduce(
      (cart, [item, quantity, modifiers = []]) =>
        addQuantity(cart, item, quantity, modifiers, null),
      {},
    ),
  );

const saleOf = (lines: CartLine[]): SentSale => {
  const total = lines.reduce((sum, line) => sum + line.unitPrice * line.quantity, 0);
  return {
    clientName: "",
    customerNote: "",
    totals: { subtotalAmount: total, discountTotal: 0, surchargeTotal: 0, totalAmount: total },
    tender: { method: "VIRTUAL_WALLET", customPayments: [], tendered: 0 },
    lines,
  };
};

// The order's rows for lines: each with its id, name, quantity, price and options.
const rowsOf = (...entries: [CartItem, number, number[]?][]): RecordedOrderItem[] =>
  entries.map(([item, quantity, options = []], index) => ({
    id: 100 + index,
    parent_item_id: null,
    quantity,
    name_at_order: item.name,
    price_at_order: item.price,
    item: { base_unit: item.base_unit ?? "UNIT" },
    modifiers: options.map((option_id) => ({ option_id })),
  }));

const foundWhole = (items: RecordedOrderItem[], total: number): FoundCheckoutOrder => ({
  orderId: 11,
  localId: 42,
  total,
  whole: { orderId: 11, localId: 42, total, items },
});
const foundUnread: FoundCheckoutOrder = { orderId: 11, localId: null, total: null, whole: null };

const sodaAndWater = linesOf([soda, 1], [water, 1]);

describe("the sold state of a sale, set against the cart", () => {
  it.each<[string, Recording, CartLine[], object, string[]]>([
    [
      "found by a sale sent with this cart alone: its own, never compared",
      {
        by: "look-up",
        found: foundWhole(rowsOf([{ ...fromCatalog, id: 55 }, 1]), 90_000),
        sent: saleOf(linesOf([fromCatalog, 1])),
        otherCarts: false,
      },
      linesOf([fromCatalog, 1]),
      { id: 11, localId: 42, check: null },
      [],
    ],
    [
      "found the same as a changed cart: the sale, printable",
      {
        by: "look-up",
        found: foundWhole(rowsOf([soda, 1], [water, 1]), 390_000),
        sent: saleOf(sodaAndWater),
        otherCarts: true,
      },
      sodaAndWater,
      { check: null },
      [],
    ],
    [
      "an earlier send won without the water: the water starts the next sale",
      {
        by: "look-up",
        found: foundWhole(rowsOf([soda, 1]), 150_000),
        sent: saleOf(sodaAndWater),
        otherCarts: true,
      },
      sodaAndWater,
      { check: { kind: "differs", total: 150_000, extra: [] } },
      ["Agua Mineral 500 ml×1"],
    ],
    [
      "an earlier send with more sodas and a line since removed: the extra named",
      {
        by: "look-up",
        found: foundWhole(rowsOf([soda, 3], [cheese, 250]), 700_000),
        sent: saleOf(linesOf([soda, 1])),
        otherCarts: true,
      },
      linesOf([soda, 1]),
      {
        check: {
          kind: "differs",
          total: 700_000,
          extra: [
            { name: "Coca-Cola 500 ml", quantity: 2, unit: "UNIT" },
            { name: "Queso Cremoso", quantity: 250, unit: "GRAM" },
          ],
        },
      },
      [],
    ],
    [
      "the same product with another option: lacking and extra",
      {
        by: "look-up",
        found: foundWhole(rowsOf([soda, 2, [8]]), 300_000),
        sent: saleOf(linesOf([soda, 2, [ham]])),
        otherCarts: true,
      },
      linesOf([soda, 2, [ham]]),
      {
        check: {
          kind: "differs",
          total: 300_000,
          extra: [{ name: "Coca-Cola 500 ml", quantity: 2, unit: "UNIT" }],
        },
      },
      ["Coca-Cola 500 ml×2"],
    ],
    [
      "unreadable, sent with this cart alone: this sale, not printed",
      { by: "look-up", found: foundUnread, sent: saleOf(sodaAndWater), otherCarts: false },
      sodaAndWater,
      { id: 11, localId: null, dbItems: null, check: { kind: "unread" }, total: 390_000 },
      [],
    ],
    [
      "unreadable, sent with other carts: not compared, the whole cart kept",
      { by: "look-up", found: foundUnread, sent: saleOf(sodaAndWater), otherCarts: true },
      sodaAndWater,
      { check: { kind: "uncompared", total: null } },
      ["Coca-Cola 500 ml×1", "Agua Mineral 500 ml×1"],
    ],
    [
      "the answer of the first send, come after the cart got the water",
      {
        by: "answer",
        result: { orderId: 11, localId: 42, items: [{ id: 100 }] },
        sent: saleOf(linesOf([soda, 1])),
      },
      sodaAndWater,
      { id: 11, check: { kind: "differs", total: 150_000, extra: [] } },
      ["Agua Mineral 500 ml×1"],
    ],
    [
      "the cashier's word: sold, nothing read",
      { by: "cashier", sent: saleOf(sodaAndWater) },
      sodaAndWater,
      { id: null, localId: null, dbItems: null, check: { kind: "declared" }, total: 390_000 },
      [],
    ],
  ])("%s", (_, recording, cart, expected, nextSale) => {
    const order = soldSale(recording, cart, []);
    expect(order).toMatchObject(expected);
    expect(order.nextSale.map((line) => `${line.item.name}×${String(line.quantity)}`)).toEqual(
      nextSale,
    );
    expect(isPrintable(order)).toBe(order.check === null);
  });
});
