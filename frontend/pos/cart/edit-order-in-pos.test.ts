import { renderHook } from "@testing-library/react";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFetchFake, createTestClient, TEST_BACKEND_URL } from "@/test/fetch-fake";
import { useCartStore } from "./cart-store";
import { useEditOrderInPos } from "./edit-order-in-pos";
import { addQuantity } from "./lines";
import type { CompletedOrder } from "../checkout/completed-order";
import type { EditedOrder } from "./types";

const navigate = vi.fn();
vi.mock("@tanstack/react-router", () => ({ useNavigate: () => navigate }));

const LINKS = `${TEST_BACKEND_URL}/rest/v1/Module_RestaurantOrder`;

const order: EditedOrder = {
  id: 41,
  local_id: 12,
  items: [],
  customer: { full_name: "Lucía Gómez", phone: null },
  customer_note: "sin sal",
  metadata: null,
};

const fake = createFetchFake();
const client = createTestClient(fake);

function editOrderInPos() {
  return renderHook(() => useEditOrderInPos(client)).result.current(order);
}

function putLineInCart() {
  useCartStore
    .getState()
    .setCart((cart) => addQuantity(cart, { id: 1, name: "Alfajor", price: 90000 }, 2, [], null));
}

describe("reopening an order at the point of sale", () => {
  beforeEach(() => {
    fake.reset();
    navigate.mockReset();
    localStorage.clear();
    useCartStore.getState().clearCart();
    fake.route("GET", LINKS, { body: { table_id: 3, diners_count: 4 } });
  });
  afterEach(() => vi.restoreAllMocks());

  it("loads an empty cart for the order and opens the sales screen without asking", async () => {
    const confirm = vi.spyOn(window, "confirm");
    const dismiss = vi.spyOn(toast, "dismiss");

    await editOrderInPos();

    expect(confirm).not.toHaveBeenCalled();
    expect(useCartStore.getState()).toMatchObject({
      cart: {},
      editingOrderId: 41,
      editingOrderLocalId: 12,
      clientName: "Lucía Gómez",
      customerNote: "sin sal",
      selectedTableId: 3,
      selectedTableDiners: 4,
    });
    expect(dismiss).toHaveBeenCalledWith("edit-loading");
    expect(navigate).toHaveBeenCalledWith({ to: "/dashboard/pos", search: {} });
  });

  it("clears a sold cart without asking, and the success screen with it", async () => {
    putLineInCart();
    useCartStore.getState().recordSale({ id: 40, localId: 11 } as CompletedOrder);
    const confirm = vi.spyOn(window, "confirm");

    await editOrderInPos();

    expect(confirm).not.toHaveBeenCalled();
    expect(useCartStore.getState()).toMatchObject({
      cart: {},
      completedOrder: null,
      editingOrderId: 41,
    });
    expect(navigate).toHaveBeenCalledOnce();
  });

  it.each([
    ["keeps the cart's lines when the cashier declines", false],
    ["discards the cart's lines once the cashier agrees", true],
  ])("%s", async (_, agreed) => {
    putLineInCart();
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(agreed);

    await editOrderInPos();

    expect(confirm).toHaveBeenCalledOnce();
    expect(Object.keys(useCartStore.getState().cart)).toHaveLength(agreed ? 0 : 1);
    expect(useCartStore.getState().editingOrderId).toBe(agreed ? 41 : null);
    expect(fake.requests).toHaveLength(agreed ? 1 : 0);
    expect(navigate).toHaveBeenCalledTimes(agreed ? 1 : 0);
  });

  it("reports a failed read under the loading toast and leaves the cart and the screen alone", async () => {
    fake.reset();
    fake.route("GET", LINKS, { status: 500, body: { message: "down" } });
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const error = vi.spyOn(toast, "error");
    useCartStore.getState().setClientName("Ana");

    await editOrderInPos();

    expect(error).toHaveBeenCalledWith("Error al cargar la orden para edición", {
      id: "edit-loading",
    });
    expect(useCartStore.getState()).toMatchObject({ clientName: "Ana", editingOrderId: null });
    expect(navigate).not.toHaveBeenCalled();
  });
});
