import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { toast } from "@/ui/toast";
import { createFetchFake, createTestClient, type FetchFake } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { useCartStore } from "./cart/cart-store";
import { addQuantity } from "./cart/lines";
import type { CartItem, PaymentMode } from "./cart/types";
import { usePosCheckout } from "./use-pos-checkout";

const DISPATCH = /\/rpc\/dispatch_pos_order/;
const cart = () => useCartStore.getState();

// A global-catalog item (a ghost line, created by the sale) and a shop item without a price
// in list 3: 450 + 300 pesos.
const ghost: CartItem = { id: 90, name: "Alfajor", price: 45_000, is_global: true };
const soda: CartItem = {
  id: 1,
  name: "Gaseosa",
  price: 30_000,
  item_price_list: [{ price_list_id: 5, price_cents: 28_000 }],
};

beforeEach(() => {
  cart().clearCart();
  cart().setCart((lines) => addQuantity(lines, soda, 1, [], null));
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(toast, "error").mockImplementation(() => "");
});
afterEach(() => vi.restoreAllMocks());

function setup() {
  const fake: FetchFake = createFetchFake();
  fake.route("POST", DISPATCH, { body: { orderId: 8, localId: 30, items: [{ id: 1 }] } });
  // The product grid's and the currencies' reads: nothing to list.
  fake.route("*", () => true, { body: [] });
  const { result } = renderHook(
    () =>
      usePosCheckout({
        client: createTestClient(fake),
        businessId: 1,
        shopId: 2,
        terminalId: 3,
        operatorId: 4,
      }),
    { wrapper: createQueryWrapper().wrapper },
  );
  const dispatches = () => fake.requests.filter((request) => DISPATCH.test(request.url));
  return { result, dispatches };
}

describe("the way from Cobrar Orden to the payment step", () => {
  it("asks about ghost lines first, then about lines missing from the price list, then opens the cash step with the total", () => {
    cart().setCart((lines) => addQuantity(lines, ghost, 1, [], null));
    cart().setSelectedPriceListId(3);
    const { result } = setup();

    act(() => result.current.actions.handleInitiateCheckout());
    expect(result.current.state.ghostItemsConfirmation?.map((line) => line.item.name)).toEqual([
      "Alfajor",
    ]);
    expect(result.current.state.missingPriceListConfirmation).toBeNull();

    act(() => result.current.actions.handleConfirmGhostItems());
    expect(result.current.state.ghostItemsConfirmation).toBeNull();
    // The ghost line has no list prices either.
    expect(
      result.current.state.missingPriceListConfirmation?.map((line) => line.item.name),
    ).toEqual(["Gaseosa", "Alfajor"]);
    expect(result.current.state.checkoutStep).toBe("cart");

    act(() => result.current.actions.handleConfirmMissingPriceList());
    expect(result.current.state.checkoutStep).toBe("tender");
    expect(result.current.state.amountTendered).toBe("750");
  });

  it.each<[PaymentMode, string, number]>([
    ["CASH", "tender", 0],
    ["CUSTOM", "custom_tender", 0],
    ["VIRTUAL_WALLET", "success", 1],
  ])("pays %s through the %s step", async (mode, step, sent) => {
    cart().setPaymentMethod(mode);
    const { result, dispatches } = setup();
    act(() => result.current.actions.handleInitiateCheckout());
    await waitFor(() => expect(result.current.state.checkoutStep).toBe(step));
    expect(dispatches()).toHaveLength(sent);
  });

  it("pauses the order, leaving an empty sale, and resumes it whole, with the id it was sent with", () => {
    cart().setClientName("Ana");
    const sent = { id: "the-sale", payload: "one soda", otherCarts: false, heldPaymentIds: null };
    useCartStore.setState({ saleAttempt: sent });
    const { result } = setup();
    act(() => result.current.actions.handlePauseOrder());
    expect(cart().cart).toEqual({});
    expect(cart().saleAttempt).toBeNull();
    expect(cart().pendingOrders).toHaveLength(1);

    act(() => result.current.actions.setViewPending(true));
    const [paused] = cart().pendingOrders;
    if (!paused) throw new Error("no paused order");
    act(() => result.current.actions.handleResumeOrder(paused));
    expect(Object.keys(cart().cart)).toEqual(["item-1"]);
    expect(cart().saleAttempt).toEqual(sent);
    expect(cart().clientName).toBe("Ana");
    expect(cart().pendingOrders).toEqual([]);
    expect(result.current.state.viewPending).toBe(false);
  });
});

describe("a charge whose outcome is unknown", () => {
  it("is never dropped: a new order, a pause, a paused order resumed and the clear event keep the cart, with a Verificar action", () => {
    cart().addPendingOrder({
      id: "p1",
      clientName: "Luis",
      customerNote: "",
      cart: {},
      adjustment: null,
      timestamp: "",
    });
    cart().setCheckoutAttempt({
      id: "unsettled",
      payload: "",
      otherCarts: false,
      heldPaymentIds: null,
      sentAt: 0,
      page: 0,
      sale: {
        clientName: "",
        customerNote: "",
        totals: {
          subtotalAmount: 30_000,
          discountTotal: 0,
          surchargeTotal: 0,
          totalAmount: 30_000,
        },
        tender: { method: "CASH", customPayments: [], tendered: 30_000 },
        lines: Object.values(cart().cart),
        heldItemIds: [],
        heldPaymentIds: null,
      },
    });
    const { result } = setup();
    const [paused] = cart().pendingOrders;
    if (!paused) throw new Error("no paused order");
    act(() => {
      result.current.actions.handleClearCart();
      result.current.actions.handlePauseOrder();
      result.current.actions.handleResumeOrder(paused);
      window.dispatchEvent(new Event("pos-clear-cart"));
    });
    expect(Object.keys(cart().cart)).toEqual(["item-1"]);
    expect(cart().checkoutAttempt?.id).toBe("unsettled");
    expect(cart().pendingOrders).toEqual([paused]);
    expect(toast.error).toHaveBeenCalledTimes(3);
    expect(toast.error).toHaveBeenCalledWith(
      "Hay un cobro sin confirmar: la venta pudo haberse registrado. Verificalo antes de cambiar de orden.",
      expect.objectContaining({ action: expect.objectContaining({ label: "Verificar" }) }),
    );
  });
});
