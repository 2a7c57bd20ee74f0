import { renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { toast } from "@/ui/toast";
import type { ShopProduct } from "@/data/catalog/types";
import { createFetchFake, createTestClient } from "@/test/fetch-fake";
import { useCartStore } from "../cart/cart-store";
import { addQuantity } from "../cart/lines";
import type { CheckoutAttempt } from "../checkout/checkout-attempt";
import type { CompletedOrder } from "../checkout/completed-order";
import type { CartItem } from "../cart/types";
import { useScanToCart } from "./use-scan-to-cart";

const LOOKUP = /\/rpc\/search_barcode/;
const loaded = {
  id: 7,
  name: "Yerba 1 kg",
  price: 450_000,
  barcode: "7790001",
  variant_groups: [],
} as unknown as ShopProduct;

afterEach(() => useCartStore.getState().clearCart());

function setup(lookup: unknown = null, paying = false) {
  const fake = createFetchFake();
  fake.route("POST", LOOKUP, { body: lookup });
  const actions = {
    handleAddToCart: vi.fn(),
    handleIncrementCartItem: vi.fn(),
    setQuickAddModal: vi.fn(),
    handleClearCart: vi.fn(() => useCartStore.getState().clearCart()),
  };
  const { result } = renderHook(() =>
    useScanToCart({
      client: createTestClient(fake),
      businessId: 1,
      shopId: 2,
      products: [loaded],
      paying,
      actions,
    }),
  );
  const lookups = () => fake.requests.filter((request) => LOOKUP.test(request.url)).length;
  return { scan: result.current, actions, lookups };
}

describe("a scanned code", () => {
  it("of a product the screen has loaded goes in without a lookup", async () => {
    const { scan, actions, lookups } = setup();
    await scan("7790001");
    expect(actions.handleAddToCart).toHaveBeenCalledWith(loaded);
    expect(lookups()).toBe(0);
  });

  it("of a plain line in the cart adds one more to it without a lookup", async () => {
    useCartStore.getState().setCart((cart) => addQuantity(cart, loaded as CartItem, 1, [], null));
    const { scan, actions, lookups } = setup();
    await scan("7790001");
    expect(actions.handleIncrementCartItem).toHaveBeenCalledTimes(1);
    expect(actions.handleAddToCart).not.toHaveBeenCalled();
    expect(lookups()).toBe(0);
  });

  it.each([
    [
      "found in the shop's catalog beyond the loaded pages is added as looked up",
      { id: 9, name: "Aceite", price: 300_000, barcode: "7790009", is_global: false },
      "handleAddToCart",
    ],
    ["no catalog holds opens the quick add", null, "setQuickAddModal"],
  ] as const)("%s", async (_, answer, action) => {
    const { scan, actions, lookups } = setup(answer);
    await scan("7790009");
    expect(lookups()).toBe(1);
    expect(actions[action]).toHaveBeenCalledTimes(1);
  });

  it("on the success screen starts the next order with that item", async () => {
    useCartStore.getState().setCart((cart) => addQuantity(cart, loaded as CartItem, 1, [], null));
    useCartStore.getState().recordSale({ id: 1, localId: 5 } as CompletedOrder);
    const { scan, actions } = setup();
    await scan("7790001");
    expect(actions.handleClearCart).toHaveBeenCalledOnce();
    // The sold line is not counted again: the item goes into the new, empty cart.
    expect(actions.handleIncrementCartItem).not.toHaveBeenCalled();
    expect(actions.handleAddToCart).toHaveBeenCalledWith(loaded);
    expect(useCartStore.getState().completedOrder).toBeNull();
  });

  it("while a charge is unsettled changes nothing and says so", async () => {
    useCartStore.getState().setCart((cart) => addQuantity(cart, loaded as CartItem, 1, [], null));
    useCartStore.getState().setCheckoutAttempt({ id: "a-1" } as CheckoutAttempt);
    const error = vi.spyOn(toast, "error");
    const { scan, actions, lookups } = setup();
    await scan("7790001");
    expect(actions.handleIncrementCartItem).not.toHaveBeenCalled();
    expect(actions.handleAddToCart).not.toHaveBeenCalled();
    expect(lookups()).toBe(0);
    expect(error).toHaveBeenCalledWith(
      "Hay un cobro sin confirmar: el código 7790001 no se agregó.",
    );
  });

  it.each([
    ["no catalog holds", null],
    [
      "only a global catalog holds",
      {
        is_global: true,
        id: 3,
        name: "Galletitas",
        price: 90_000,
        global_item_id: 3,
        base_unit: null,
      },
    ],
  ])("that %s, scanned while paying, is not found and opens no quick add", async (_, answer) => {
    const error = vi.spyOn(toast, "error");
    const { scan, actions } = setup(answer, true);
    await scan("7790009");
    expect(actions.setQuickAddModal).not.toHaveBeenCalled();
    expect(error).toHaveBeenCalledWith("Producto no encontrado");
  });
});
