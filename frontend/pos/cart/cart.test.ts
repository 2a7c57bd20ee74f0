import { beforeEach, describe, expect, it, vi } from "vitest";
import { calculateLineTotal } from "@/data/domain";
import { useTerminalStore } from "@/data/stores/terminal-store";
import type { CompletedOrder } from "../checkout/completed-order";
import type { CheckoutAttempt } from "../checkout/checkout-attempt";
import { migrateCartState, type CartData, useCartStore } from "./cart-store";
import { CART_STORAGE_KEY, keepSaleWithItsPairing } from "./sale-follows-pairing";
import {
  addQuantity,
  decrementLine,
  incrementLine,
  removeLine,
  setLineNote,
  setOpenPriceLine,
} from "./lines";
import { buildCartKey, calculateUnitPrice, lacksListPrice } from "./pricing";
import type { CartItem, PendingOrder, SelectedModifier } from "./types";

const option = (optionId: number, priceDelta = 0, slotIndex: number | null = null) =>
  ({
    groupId: 1,
    groupName: "Grupo",
    optionId,
    optionName: `Opción ${String(optionId)}`,
    priceDelta,
    slotIndex,
  }) satisfies SelectedModifier;

const item = (extra: Partial<CartItem> = {}): CartItem => ({
  id: 42,
  name: "Café",
  price: 1000,
  ...extra,
});

describe("buildCartKey", () => {
  it.each([
    ["a plain item", item(), [], "item-42"],
    [
      "options in id order whatever the order chosen",
      item(),
      [option(9), option(7)],
      "item-42:7,9",
    ],
    ["slots", item(), [option(5, 0, 2), option(3, 0, 1)], "item-42:3@1,5@2"],
    ["the same flavours swapped", item(), [option(5, 0, 1), option(3, 0, 2)], "item-42:3@2,5@1"],
    [
      "a stable order for one option in two slots",
      item(),
      [option(4, 0, 2), option(4, 0, 1)],
      "item-42:4@2,4@1",
    ],
    ["a global-catalog item", item({ is_global: true }), [], "item-global42"],
    [
      "a quick add found in a global catalog",
      item({ is_global: true, is_new_local: true }),
      [],
      "item-new42",
    ],
    [
      "a quick add of an unknown code",
      item({ id: -1700000000000, is_new_local: true }),
      [],
      "item-new-1700000000000",
    ],
  ])("%s", (_, product, modifiers, key) => {
    expect(buildCartKey(product, modifiers)).toBe(key);
  });

  it("never merges a global or quick-added item into a catalog item's line of the same id", () => {
    let cart = addQuantity({}, item(), 1, [], null);
    cart = addQuantity(cart, item({ name: "Galletitas", is_global: true }), 1, [], null);
    cart = addQuantity(
      cart,
      item({ name: "Nuevo", is_global: true, is_new_local: true }),
      1,
      [],
      null,
    );
    expect(Object.values(cart).map((line) => [line.item.name, line.quantity])).toEqual([
      ["Café", 1],
      ["Galletitas", 1],
      ["Nuevo", 1],
    ]);
  });
});

describe("unit prices and line totals", () => {
  const listed = item({
    item_price_list: [
      { price_list_id: 1, price_cents: 900 },
      { price_list_id: 2, price_cents: 1300 },
    ],
  });
  const weighed = item({ price: 1_000_000, base_unit: "GRAM" });
  it.each([
    ["base price", item(), [], null, 1, 1000, 1000],
    ["with modifiers in any group", item(), [option(1, 150), option(2, -50)], null, 2, 1100, 2200],
    ["a list price", listed, [option(1, 150)], 1, 1, 1050, 1050],
    ["another list", listed, [], 2, 3, 1300, 3900],
    ["a list without the item falls back to base", item(), [option(1, 150)], 1, 1, 1150, 1150],
    ["250 g at a price per kilogram", weighed, [], null, 250, 1_000_000, 250_000],
    [
      "375 g rounded to a cent",
      item({ price: 250000, base_unit: "GRAM" }),
      [],
      null,
      375,
      250000,
      93750,
    ],
    [
      "750 ml at a price per litre",
      item({ price: 800000, base_unit: "LITER" }),
      [],
      null,
      750,
      800000,
      600000,
    ],
    ["whole metres", item({ price: 1000, base_unit: "METER" }), [], null, 3, 1000, 3000],
  ])("%s", (_, product, modifiers, listId, quantity, unitPrice, lineTotal) => {
    expect(calculateUnitPrice(product, modifiers, listId)).toBe(unitPrice);
    expect(calculateLineTotal(unitPrice, quantity, product.base_unit)).toBe(lineTotal);
  });

  it.each([
    ["no list selected", item(), null, false],
    [
      "an item priced in the list",
      item({ item_price_list: [{ price_list_id: 1, price_cents: 5 }] }),
      1,
      false,
    ],
    ["an item missing from the list", item(), 1, true],
    ["an open-price item", item({ allow_open_price: true }), 1, false],
  ])("list flag: %s", (_, product, listId, flagged) => {
    expect(lacksListPrice(product, listId)).toBe(flagged);
  });
});

describe("line operations", () => {
  it("merges the same item and options, replaces an edited weight and keeps the note", () => {
    let cart = addQuantity({}, item(), 1, [option(9), option(7)], null);
    cart = setLineNote(cart, "item-42:7,9", "sin azúcar");
    cart = addQuantity(cart, item(), 1, [option(7), option(9)], null);
    expect(cart["item-42:7,9"]).toMatchObject({ quantity: 2, note: "sin azúcar" });

    const cheese = item({ id: 4, base_unit: "GRAM", price: 1_000_000 });
    cart = addQuantity(cart, cheese, 250, [], null);
    cart = addQuantity(cart, cheese, 250, [], null);
    expect(cart["item-4"]?.quantity).toBe(500);
    cart = addQuantity(cart, cheese, 300, [], null, true);
    expect(cart["item-4"]?.quantity).toBe(300);
  });

  it("counts up and down, removing a line of quantity 1, and drops an empty note", () => {
    let cart = addQuantity({}, item(), 3, [], null);
    cart = decrementLine(cart, "item-42");
    expect(cart["item-42"]?.quantity).toBe(2);
    cart = incrementLine(incrementLine(cart, "item-42"), "absent");
    expect(cart["item-42"]?.quantity).toBe(3);
    cart = setLineNote(setLineNote(cart, "item-42", "x"), "item-42", "");
    expect(cart["item-42"]?.note).toBeUndefined();
    cart = decrementLine(decrementLine(decrementLine(cart, "item-42"), "item-42"), "item-42");
    expect(cart).toEqual({});
    expect(removeLine(addQuantity({}, item(), 1, [], null), "item-42")).toEqual({});
  });

  it("keeps two open-price additions apart and edits one in place with its note", () => {
    const open = item({ id: 8, allow_open_price: true, price: 0 });
    let cart = setOpenPriceLine({}, open, 2500, "a");
    cart = setOpenPriceLine(cart, open, 0, "b");
    cart = setLineNote(cart, "a", "regalo");
    cart = setOpenPriceLine(cart, open, 3000, "a");
    expect(Object.values(cart)).toEqual([
      {
        cartKey: "a",
        item: open,
        quantity: 1,
        selectedModifiers: [],
        unitPrice: 3000,
        note: "regalo",
      },
      {
        cartKey: "b",
        item: open,
        quantity: 1,
        selectedModifiers: [],
        unitPrice: 0,
        note: undefined,
      },
    ]);
  });
});

const store = () => useCartStore.getState();

describe("cart store", () => {
  beforeEach(() => {
    localStorage.clear();
    useCartStore.setState({ pendingOrders: [], decidedSales: [] });
    store().clearCart();
  });

  it("re-prices on a list change, except the typed open prices", () => {
    const listed = item({ item_price_list: [{ price_list_id: 1, price_cents: 900 }] });
    store().setCart((cart) => addQuantity(cart, listed, 1, [option(1, 150)], null));
    store().setCart((cart) =>
      setOpenPriceLine(cart, item({ id: 8, allow_open_price: true }), 2500, "open"),
    );
    store().setSelectedPriceListId(1);
    expect(store().cart["item-42:1"]?.unitPrice).toBe(1050);
    expect(store().cart.open?.unitPrice).toBe(2500);
    store().setSelectedPriceListId(null);
    expect(store().cart["item-42:1"]?.unitPrice).toBe(1150);
  });

  it("keeps paused orders through clearCart and resumes one without the placeholder name", () => {
    const paused: PendingOrder = {
      id: "abc1234",
      clientName: "Cliente sin nombre",
      customerNote: "llevar",
      cart: addQuantity({}, item(), 2, [], null),
      adjustment: { type: "discount", method: "percentage", value: 10 },
      timestamp: "2026-01-01T10:00:00.000Z",
    };
    store().addPendingOrder(paused);
    store().setClientName("Juan");
    store().setSelectedPriceListId(2);
    store().clearCart();
    expect(store().clientName).toBe("");
    expect(store().pendingOrders).toEqual([paused]);

    store().resumePendingOrder(paused);
    expect(store()).toMatchObject({
      cart: paused.cart,
      clientName: "",
      customerNote: "llevar",
      adjustment: paused.adjustment,
      selectedPriceListId: null,
      pendingOrders: [],
    });
  });

  it("enters editing with an empty cart and without the final-consumer name", () => {
    store().setCart((cart) => addQuantity(cart, item(), 1, [], null));
    const order = {
      id: 7,
      local_id: 31,
      items: [],
      customer: null,
      customer_note: null,
      metadata: null,
    };
    store().setEditingOrder({
      orderId: 7,
      localId: 31,
      order,
      clientName: "Consumidor Final",
      customerNote: "",
      tableId: 2,
      diners: 4,
    });
    expect(store()).toMatchObject({
      cart: {},
      clientName: "",
      editingOrderId: 7,
      editingOrderLocalId: 31,
      editingOrderPreviousData: order,
      selectedTableId: 2,
      selectedTableDiners: 4,
    });
  });

  it("persists every change as version 2 and answers the pos-clear-cart event", () => {
    store().setCart((cart) => addQuantity(cart, item(), 1, [], null));
    const saved = JSON.parse(localStorage.getItem(CART_STORAGE_KEY) ?? "{}");
    expect(saved.version).toBe(2);
    expect(Object.keys(saved.state.cart)).toEqual(["item-42"]);

    window.dispatchEvent(new Event("pos-clear-cart"));
    expect(store().cart).toEqual({});
  });

  it("loads an older version without its lines, adjustment and paused orders, and saves it again as version 2", async () => {
    const older: Partial<CartData> = {
      cart: addQuantity({}, item(), 1, [], null),
      clientName: "María",
      paymentMethod: "VIRTUAL_WALLET",
      adjustment: { type: "surcharge", method: "fixed", value: 500 },
      pendingOrders: [
        { id: "x", clientName: "A", customerNote: "", cart: {}, adjustment: null, timestamp: "" },
      ],
    };
    localStorage.setItem(CART_STORAGE_KEY, JSON.stringify({ state: older, version: 1 }));
    await useCartStore.persist.rehydrate();
    expect(store()).toMatchObject({
      cart: {},
      clientName: "María",
      paymentMethod: "VIRTUAL_WALLET",
      adjustment: null,
      pendingOrders: [],
      customerNote: "",
    });
    expect(JSON.parse(localStorage.getItem(CART_STORAGE_KEY) ?? "{}").version).toBe(2);
    expect(migrateCartState(older, 5)).toBe(older);
  });

  it("keeps the defaults when the stored text is not JSON", async () => {
    localStorage.setItem(CART_STORAGE_KEY, "{not json");
    await useCartStore.persist.rehydrate();
    expect(store().cart).toEqual({});
  });

  describe("a damaged stored sale", () => {
    // Lines as local storage gives them back: without their absent fields.
    const asStored = <T>(value: T): T => JSON.parse(JSON.stringify(value)) as T;
    const coffee = asStored(addQuantity({}, item(), 1, [], null)["item-42"]);
    const tea = asStored(addQuantity({}, item({ id: 7, name: "Té" }), 2, [], null)["item-7"]);
    const paused = (cart: unknown) => ({
      id: "p1",
      clientName: "Ana",
      customerNote: "",
      cart,
      adjustment: null,
      timestamp: "2026-01-01T10:00:00.000Z",
    });
    const DAMAGED = "Se descartaron datos dañados del carrito guardado.";
    // A charge the cashier decided on, as a version before sales added to an order kept its
    // payments stored it.
    const decided = (id: string) => ({
      decision: "not_recorded",
      attempt: {
        id,
        payload: "",
        otherCarts: false,
        sentAt: 5,
        page: 1,
        sale: {
          clientName: "",
          customerNote: "",
          totals: { subtotalAmount: 1000, discountTotal: 0, surchargeTotal: 0, totalAmount: 1000 },
          tender: { method: "CASH", customPayments: [], tendered: 1000 },
          lines: [{ ...coffee, cartKey: "item-42" }],
        },
      },
    });

    it.each<[string, Record<string, unknown>, Partial<CartData>, string | null]>([
      [
        "a cart of null",
        { cart: null, clientName: "Ana" },
        { cart: {}, clientName: "Ana" },
        DAMAGED,
      ],
      [
        "a line without its item, among valid ones",
        { cart: { "item-42": coffee, "item-9": { ...coffee, item: undefined }, "item-7": tea } },
        { cart: { "item-42": coffee, "item-7": tea } as CartData["cart"] },
        "Se descartó 1 artículo dañado del carrito guardado.",
      ],
      ["paused orders of null", { pendingOrders: null }, { pendingOrders: [] }, DAMAGED],
      [
        "a paused order with a damaged line and one with no cart",
        { pendingOrders: [paused({ "item-7": tea, bad: { quantity: 1 } }), paused(null)] },
        { pendingOrders: [paused({ "item-7": tea }) as PendingOrder] },
        "Se descartó 1 artículo dañado del carrito guardado.",
      ],
      [
        "a quantity and a price stored as text, read as numbers",
        { cart: { "item-42": { ...coffee, quantity: "2", unitPrice: "1000" } } },
        { cart: { "item-42": { ...coffee, quantity: 2 } } as CartData["cart"] },
        null,
      ],
      [
        "a line stored under another key, a note of a number and a negative quantity",
        {
          cart: {
            "item-42": { ...coffee, cartKey: "old", note: 5 },
            "item-7": { ...tea, quantity: -1 },
          },
        },
        { cart: { "item-42": { ...coffee, note: undefined } } as CartData["cart"] },
        "Se descartó 1 artículo dañado del carrito guardado.",
      ],
      [
        "the charges of a cart stored before a sale kept one id: it goes on with the last",
        {
          cartAttempts: [
            { id: "first", payload: "two sodas", sentAt: 5, page: 1, sale: {} },
            { id: "changed", payload: "two sodas and water", sentAt: 9, page: 1, sale: {} },
          ],
        },
        {
          saleAttempt: {
            id: "changed",
            payload: "two sodas and water",
            otherCarts: true,
            heldPaymentIds: null,
          },
        },
        null,
      ],
      [
        "a sold order that cannot be read: the sale goes, its paused orders stay",
        {
          cart: { "item-42": coffee },
          completedOrder: { id: 5 },
          pendingOrders: [paused({ "item-7": tea })],
        },
        {
          cart: {},
          completedOrder: null,
          pendingOrders: [paused({ "item-7": tea }) as PendingOrder],
        },
        DAMAGED,
      ],
      [
        "decided charges, one damaged, beside a sold order that cannot be read: the others kept",
        { completedOrder: { id: 5 }, decidedSales: [decided("a"), { decision: "maybe" }] },
        {
          completedOrder: null,
          decidedSales: [
            expect.objectContaining({
              decision: "not_recorded",
              attempt: expect.objectContaining({
                id: "a",
                sale: expect.objectContaining({ heldItemIds: [], heldPaymentIds: null }),
              }),
            }),
          ],
        },
        DAMAGED,
      ],
    ])("keeps what it can of %s", async (_, stored, expected, notice) => {
      vi.spyOn(console, "error").mockImplementation(() => {});
      localStorage.setItem(CART_STORAGE_KEY, JSON.stringify({ state: stored, version: 2 }));
      await useCartStore.persist.rehydrate();
      expect(store()).toMatchObject(expected);
      expect(store().storedSaleNotice).toBe(notice);
      if (store().cart["item-42"]) {
        store().setCart((cart) => incrementLine(cart, "item-42"));
        expect(store().cart["item-42"]?.quantity).toBe(
          Number(expected.cart?.["item-42"]?.quantity) + 1,
        );
      }
    });
  });

  const pausedOrder = (): PendingOrder => ({
    id: "p1",
    clientName: "Ana",
    customerNote: "",
    cart: addQuantity({}, item(), 2, [], null),
    adjustment: null,
    timestamp: "2026-01-01T10:00:00.000Z",
  });

  it("forgets the terminal's sale, paused orders and sold state when its pairing goes", () => {
    useTerminalStore.setState({ isInitializing: false, isPaired: true });
    const stopKeeping = keepSaleWithItsPairing();
    store().setCart((cart) => addQuantity(cart, item(), 1, [], null));
    store().addPendingOrder(pausedOrder());
    store().recordSale({ id: 11, localId: 42 } as CompletedOrder);
    store().keepDecision({ decision: "recorded", attempt: { id: "a" } as CheckoutAttempt });
    // The decisions outlive the sale, not the pairing.
    store().clearCart();
    expect(store().decidedSales).toHaveLength(1);
    useTerminalStore.setState({ isPaired: false, deviceToken: null, terminalData: null });
    expect(store()).toMatchObject({
      cart: {},
      pendingOrders: [],
      completedOrder: null,
      decidedSales: [],
    });
    expect(JSON.parse(localStorage.getItem(CART_STORAGE_KEY) ?? "{}").state).toMatchObject({
      cart: {},
      pendingOrders: [],
    });
    stopKeeping();
  });

  // The cart store loads with the sales screen: a pairing removed and made anew before the
  // first visit must still leave the stored sale behind.
  it("forgets the stored sale when the pairing changes before the cart store is loaded", async () => {
    store().setCart((cart) => addQuantity(cart, item(), 3, [], null));
    store().addPendingOrder(pausedOrder());
    vi.resetModules();
    const { useTerminalStore: terminalStore } = await import("@/data/stores/terminal-store");
    const { keepSaleWithItsPairing: keepFreshSale } = await import("./sale-follows-pairing");
    terminalStore.setState({ isInitializing: false, isPaired: true });
    const stopKeeping = keepFreshSale();
    terminalStore.setState({ isPaired: false, deviceToken: null, terminalData: null });
    terminalStore.setState({ isPaired: true });

    const { useCartStore: loadedLater } = await import("./cart-store");
    expect(loadedLater.getState()).toMatchObject({ cart: {}, pendingOrders: [] });
    stopKeeping();
  });
});
