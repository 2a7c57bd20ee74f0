import { act, renderHook } from "@testing-library/react";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useOperatorStore } from "@/data/stores/operator-store";
import { createFetchFake, createTestClient, type FetchFake } from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { useCartStore } from "../cart/cart-store";
import { addQuantity } from "../cart/lines";
import type { CartItem } from "../cart/types";
import { useCheckoutDispatch } from "./use-checkout-dispatch";

const DISPATCH = /\/rpc\/dispatch_pos_order/;
const soda: CartItem = { id: 1, name: "Gaseosa", price: 150_000 };

beforeEach(() => {
  useCartStore.getState().clearCart();
  useCartStore.getState().setCart((cart) => addQuantity(cart, soda, 2, [], null));
  useOperatorStore.getState().setShiftId(4);
});

afterEach(() => {
  vi.restoreAllMocks();
});

function setup(amountTendered = "3000") {
  const fake: FetchFake = createFetchFake();
  fake.route("GET", /SupportedCurrencies/, { body: [{ id: 1, name: "ARS" }] });
  const onStep = vi.fn();
  const toasts = {
    success: vi.spyOn(toast, "success").mockImplementation(() => ""),
    error: vi.spyOn(toast, "error").mockImplementation(() => ""),
  };
  const { result } = renderHook(
    () =>
      useCheckoutDispatch({
        client: createTestClient(fake),
        businessId: 1,
        shopId: 2,
        terminalId: 3,
        operatorId: 5,
        amountTendered,
        onStep,
      }),
    { wrapper: createQueryWrapper().wrapper },
  );
  const dispatches = () => fake.requests.filter((request) => DISPATCH.test(request.url));
  return { fake, onStep, toasts, result, dispatches };
}

const failWith = (fake: FetchFake, message: string) =>
  fake.route("POST", DISPATCH, { status: 400, body: { message, code: "P0001" } });

describe("dispatching a sale", () => {
  it("sends one order however often it is pressed before the answer", async () => {
    const { fake, result, dispatches, onStep } = setup("5000");
    fake.route("POST", DISPATCH, { body: { orderId: 11, localId: 42, items: [] } });
    await act(async () => {
      await Promise.all([
        result.current.processFinalCheckout(),
        result.current.processFinalCheckout(),
      ]);
    });
    expect(dispatches()).toHaveLength(1);
    expect(dispatches()[0]?.body).toMatchObject({
      p_params: { shiftId: 4, paymentMethod: "CASH", totalAmount: 300_000 },
      p_modules: {},
    });
    expect(onStep).toHaveBeenCalledWith("success");
    expect(result.current.completedOrder).toMatchObject({
      localId: 42,
      clientName: "Consumidor Final",
      amountTendered: 500_000,
      change: 200_000,
      paidAmount: 300_000,
    });
  });

  it("adds only the new lines to the order being edited, at its table, with the mixed payments", async () => {
    const store = useCartStore.getState();
    store.setEditingOrder({
      orderId: 77,
      localId: 205,
      order: {
        id: 77,
        local_id: 205,
        items: [],
        customer: null,
        customer_note: null,
        metadata: null,
      },
      clientName: "Consumidor Final",
      customerNote: "Sin sal",
      tableId: 6,
      diners: 4,
    });
    store.setCart((cart) => addQuantity(cart, soda, 1, [], null));
    store.setPaymentMethod("CUSTOM");
    store.setCustomPayments([
      { method: "CASH", currency_id: 1, amount: 50_000, exchange_rate: 1 },
      { method: "DEBIT_CARD", currency_id: 1, amount: 100_000, exchange_rate: 1 },
    ]);
    const { fake, result, dispatches } = setup("");
    fake.route("POST", DISPATCH, { body: { orderId: 77, localId: 205, items: [] } });
    await act(() => result.current.processFinalCheckout());

    const sent = dispatches()[0]?.body as {
      p_params: Record<string, unknown>;
      p_modules: unknown;
    };
    expect(sent.p_params).toMatchObject({
      orderId: 77,
      totalAmount: 150_000,
      customerNote: "Sin sal",
      metadata: {},
      payments: [
        { method: "CASH", currency_id: 1, amount: 50_000, exchange_rate: 1 },
        { method: "DEBIT_CARD", currency_id: 1, amount: 100_000, exchange_rate: 1 },
      ],
    });
    expect(sent.p_params).not.toHaveProperty("paymentMethod");
    expect(Object.values(sent.p_params.items as object)).toEqual([
      expect.objectContaining({ id: soda.id, quantity: 1 }),
    ]);
    expect(sent.p_modules).toEqual({ TABLE_MANAGEMENT: { tableId: 6, dinersCount: 4 } });
    expect(result.current.completedOrder).toMatchObject({ id: 77, localId: 205 });
  });

  it.each([
    ["12a", "Monto ingresado inválido."],
    ["2999,99", "El monto ingresado es menor al total."],
  ])("refuses a tender of %j without sending: %s", async (tendered, message) => {
    const { result, dispatches, toasts } = setup(tendered);
    await act(() => result.current.processFinalCheckout());
    expect(toasts.error).toHaveBeenCalledWith(message);
    expect(dispatches()).toHaveLength(0);
  });

  it("charges a virtual-wallet sale whatever text the cash field kept", async () => {
    useCartStore.getState().setPaymentMethod("VIRTUAL_WALLET");
    const { fake, result, dispatches, toasts } = setup("1.2.3");
    fake.route("POST", DISPATCH, { body: { orderId: 12, localId: 43, items: [] } });
    await act(() => result.current.processFinalCheckout());
    expect(toasts.error).not.toHaveBeenCalled();
    expect(dispatches()[0]?.body).toMatchObject({ p_params: { paymentMethod: "VIRTUAL_WALLET" } });
  });

  it.each([
    [
      "STOCK_INSUFFICIENT: Gaseosa 500ml (quedan 1)",
      "Stock Insuficiente: Gaseosa 500ml (quedan 1)",
      false,
    ],
    [
      "PRICE_MISMATCH",
      "Los precios cambiaron mientras armabas la orden. El carrito ha sido vaciado por seguridad.",
      true,
    ],
    [
      "ITEM_INVALID",
      "Uno de los productos seleccionados ya no está disponible. El carrito ha sido vaciado.",
      true,
    ],
    ["timeout", "Error al procesar el pago: timeout", false],
  ])("turns %j into its message", async (marker, message, clears) => {
    const { fake, result, toasts, onStep } = setup();
    failWith(fake, marker);
    await act(() => result.current.processFinalCheckout());
    expect(toasts.error).toHaveBeenCalledWith(message);
    expect(Object.keys(useCartStore.getState().cart)).toHaveLength(clears ? 0 : 1);
    expect(onStep.mock.calls).toEqual(clears ? [["cart"]] : []);
  });

  it("never charges an emptied cart: back to the cart step, nothing sent", async () => {
    const { fake, result, dispatches, onStep } = setup();
    failWith(fake, "PRICE_MISMATCH");
    await act(() => result.current.processFinalCheckout());
    await act(() => result.current.processFinalCheckout());
    expect(dispatches()).toHaveLength(1);
    expect(onStep.mock.calls).toEqual([["cart"], ["cart"]]);
  });

  it("empties the cart on the third failure in a row, whatever the cause", async () => {
    const { fake, result, toasts, dispatches } = setup();
    failWith(fake, "STOCK_INSUFFICIENT: Gaseosa");
    for (let attempt = 0; attempt < 3; attempt += 1) {
      await act(() => result.current.processFinalCheckout());
    }
    expect(dispatches()).toHaveLength(3);
    expect(toasts.error).toHaveBeenLastCalledWith(
      "Demasiados errores. El carrito ha sido vaciado por seguridad.",
    );
    expect(useCartStore.getState().cart).toEqual({});
  });
});
