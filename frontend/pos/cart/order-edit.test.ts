import { beforeEach, describe, expect, it } from "vitest";
import { createFetchFake, createTestClient, TEST_BACKEND_URL } from "@/test/fetch-fake";
import { useCartStore } from "./cart-store";
import { addQuantity } from "./lines";
import { enterOrderEditing, loadOrderTableLink } from "./order-edit";
import type { EditedOrder } from "./types";

const LINKS = `${TEST_BACKEND_URL}/rest/v1/Module_RestaurantOrder`;

const order: EditedOrder = {
  id: 41,
  local_id: 12,
  items: [],
  customer: { full_name: "Consumidor Final", phone: null },
  customer_note: null,
  metadata: {
    printStatus: null,
    posContext: { tableId: 5, dinersCount: 3, customerNameAdhoc: null },
  },
};

const fake = createFetchFake();
const client = createTestClient(fake);

describe("reopening an order in the cart", () => {
  beforeEach(() => {
    fake.reset();
    localStorage.clear();
    useCartStore.getState().clearCart();
  });

  it("reads the order's table link, the first of two, and falls back to the order's own context", async () => {
    const links = [
      { table_id: 2, diners_count: null },
      { table_id: 2, diners_count: 4 },
    ];
    fake.route("GET", LINKS, (request) => ({
      body: request.url.includes("limit=1") ? links.slice(0, 1) : links,
    }));
    useCartStore
      .getState()
      .setCart((cart) => addQuantity(cart, { id: 1, name: "x", price: 1 }, 1, [], null));

    await enterOrderEditing(client, order);

    expect(fake.only().url).toBe(`${LINKS}?select=table_id%2Cdiners_count&order_id=eq.41&limit=1`);
    expect(useCartStore.getState()).toMatchObject({
      cart: {},
      editingOrderId: 41,
      editingOrderLocalId: 12,
      clientName: "",
      customerNote: "",
      selectedTableId: 2,
      selectedTableDiners: 3,
    });
  });

  it("makes no request for an order without an id and leaves the cart alone when the read fails", async () => {
    expect(await loadOrderTableLink(client, {})).toEqual({ tableId: null, dinersCount: null });
    expect(fake.requests).toEqual([]);

    fake.route("GET", LINKS, { status: 500, body: { message: "down" } });
    useCartStore.getState().setClientName("Ana");
    await expect(enterOrderEditing(client, order)).rejects.toMatchObject({ message: "down" });
    expect(useCartStore.getState()).toMatchObject({ clientName: "Ana", editingOrderId: null });
  });
});
