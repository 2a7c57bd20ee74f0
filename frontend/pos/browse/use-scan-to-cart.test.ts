import { renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ShopProduct } from "@/data/catalog/types";
import { createFetchFake, createTestClient } from "@/test/fetch-fake";
import { useCartStore } from "../cart/cart-store";
import { addQuantity } from "../cart/lines";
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

function setup(lookup: unknown = null) {
  const fake = createFetchFake();
  fake.route("POST", LOOKUP, { body: lookup });
  const actions = {
    handleAddToCart: vi.fn(),
    handleIncrementCartItem: vi.fn(),
    setQuickAddModal: vi.fn(),
  };
  const { result } = renderHook(() =>
    useScanToCart({
      client: createTestClient(fake),
      businessId: 1,
      shopId: 2,
      products: [loaded],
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
});
