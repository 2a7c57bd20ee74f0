import { act, renderHook, waitFor } from "@testing-library/react";
import { toast } from "@/ui/toast";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useOperatorStore } from "@/data/stores/operator-store";
import {
  createFetchFake,
  createTestClient,
  type FakeResponse,
  type FetchFake,
} from "@/test/fetch-fake";
import type { CashierDecision, CheckoutAttempt, DecidedSale } from "./checkout-attempt";
import { CHECKOUT_TIME_LIMIT_MS } from "./checkout-attempt";
import { RETRY_FIRST_MS } from "./late-outcomes";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { records } from "@/test/backend-records";
import { createQueryWrapper } from "@/test/query-wrapper";
import { useCartStore } from "../cart/cart-store";
import { addQuantity } from "../cart/lines";
import type { CartItem } from "../cart/types";
import { soldSale } from "./recorded-order";
import { useCheckoutDispatch } from "./use-checkout-dispatch";

const DISPATCH = /\/rpc\/dispatch_pos_order/;
const LOOK_UP = /\/rest\/v1\/Order\?/;
const DETAIL = /\/rpc\/get_order_by_id/;
const PAYMENTS = /\/rest\/v1\/OrderPayment\?/;
const soda: CartItem = { id: 1, name: "Gaseosa", price: 150_000 };

beforeEach(() => {
  // The decisions outlive a sale, and a sold one hands on what it lacked: each test starts
  // without either.
  useCartStore.setState({ decidedSales: [], completedOrder: null });
  useCartStore.getState().clearCart();
  useCartStore.getState().setCart((cart) => addQuantity(cart, soda, 2, [], null));
  useOperatorStore.getState().setShiftId(4);
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

const cart = () => useCartStore.getState();

// A transport whose sale requests stay open until the test answers them.
function heldDispatch() {
  let answerOpen: (response: Response) => void = () => undefined;
  const held = (fake: FetchFake): FetchFake => ({
    ...fake,
    fetch: (input, init) =>
      DISPATCH.test(String(input instanceof Request ? input.url : input))
        ? (fake.fetch(input, init), new Promise<Response>((resolve) => (answerOpen = resolve)))
        : fake.fetch(input, init),
  });
  return { held, answer: (response: Response) => answerOpen(response) };
}

function setup(amountTendered = "3000", transport?: (fake: FetchFake) => FetchFake) {
  const fake: FetchFake = createFetchFake();
  // The currencies' own list, not a read that names them among its columns.
  fake.route("GET", /\/rest\/v1\/SupportedCurrencies\?/, { body: [{ id: 1, name: "ARS" }] });
  const onStep = vi.fn();
  // The found order's detail, read whole unless a test says otherwise.
  const detail: { answer: FakeResponse } = { answer: { body: RECORDED_DETAIL } };
  fake.route("POST", DETAIL, () => detail.answer);
  const toasts = {
    success: vi.spyOn(toast, "success").mockImplementation(() => ""),
    error: vi.spyOn(toast, "error").mockImplementation(() => ""),
    warning: vi.spyOn(toast, "warning").mockImplementation(() => ""),
  };
  const { result } = renderHook(
    () =>
      useCheckoutDispatch({
        client: createTestClient(transport ? transport(fake) : fake),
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
  const lookUps = () => fake.requests.filter((request) => LOOK_UP.test(request.url));
  return { fake, onStep, toasts, result, dispatches, lookUps, detail };
}

// The order the look-ups find: the sale's two sodas, paid in cash, and its detail.
const RECORDED = { id: 11, local_id: 42, total_amount: 300_000, paid_amount: 300_000 };
const RECORDED_DETAIL = records.orderDetail({
  ...RECORDED,
  payments: [
    { method: { name: "CASH" }, amount: 300_000, currency: { name: "ARS" }, exchange_rate: 1 },
  ],
  items: [
    {
      id: 100,
      parent_item_id: null,
      quantity: 2,
      name_at_order: soda.name,
      price_at_order: soda.price,
      item: { base_unit: "UNIT" },
      modifiers: [],
    },
  ],
});

const attemptIds = (requests: { body: unknown }[]) =>
  requests.map(
    (request) =>
      (request.body as { p_params: { metadata: { posContext: { checkoutAttemptId: string } } } })
        .p_params.metadata.posContext.checkoutAttemptId,
  );

// The late outcomes are told by a module fetched when first needed: a loaded machine may take
// a while to hand it over.
const LATE_MODULE = { timeout: 15_000 };

// A send of the cart's sale stamped by the page before a reload: counted from the reload.
function sentBeforeReload(
  id: string,
  sale: Partial<CheckoutAttempt["sale"]> = {},
): CheckoutAttempt {
  const total = sale.totals?.totalAmount ?? 300_000;
  return {
    id,
    payload: "",
    otherCarts: false,
    heldPaymentIds: sale.heldPaymentIds ?? null,
    sentAt: 5,
    page: 1,
    sale: {
      clientName: "",
      customerNote: "",
      totals: { subtotalAmount: total, discountTotal: 0, surchargeTotal: 0, totalAmount: total },
      tender: { method: "CASH", customPayments: [], tendered: total },
      lines: Object.values(cart().cart),
      heldItemIds: [],
      heldPaymentIds: null,
      ...sale,
    },
  };
}

const failWith = (fake: FetchFake, message: string) =>
  fake.route("POST", DISPATCH, { status: 400, body: { message, code: "P0001" } });

describe("dispatching a sale", () => {
  it("sends one order however often it is pressed, and never charges the sold cart again", async () => {
    const { fake, result, dispatches } = setup("5000");
    fake.route("POST", DISPATCH, { body: { orderId: 11, localId: 42, items: [{ id: 1 }] } });
    await act(async () => {
      await Promise.all([
        result.current.processFinalCheckout(),
        result.current.processFinalCheckout(),
      ]);
    });
    expect(dispatches()).toHaveLength(1);
    expect(dispatches()[0]?.body).toMatchObject({
      p_params: {
        shiftId: 4,
        paymentMethod: "CASH",
        totalAmount: 300_000,
        metadata: { posContext: { checkoutAttemptId: expect.any(String) } },
      },
      p_modules: {},
    });
    expect(cart().checkoutAttempt).toBeNull();
    expect(cart().completedOrder).toMatchObject({
      localId: 42,
      clientName: "Consumidor Final",
      amountTendered: 500_000,
      change: 200_000,
      paidAmount: 300_000,
    });

    // The sold state is the cart's: a screen opened afresh (after leaving, or a restart) finds
    // it and cannot charge the cart a second time.
    const again = setup("5000");
    await act(() => again.result.current.processFinalCheckout());
    expect(again.dispatches()).toHaveLength(0);
    expect(cart().completedOrder).toMatchObject({ localId: 42 });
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
    fake.route("GET", PAYMENTS, { body: [] });
    fake.route("POST", DISPATCH, { body: { orderId: 77, localId: 205, items: [{ id: 1 }] } });
    await act(() => result.current.processFinalCheckout());
    // "Actualizar Orden" once more adds nothing: the lines are in the order already.
    await act(() => result.current.processFinalCheckout());
    expect(dispatches()).toHaveLength(1);

    const sent = dispatches()[0]?.body as {
      p_params: Record<string, unknown>;
      p_modules: unknown;
    };
    expect(sent.p_params).toMatchObject({
      orderId: 77,
      totalAmount: 150_000,
      customerNote: "Sin sal",
      metadata: { posContext: { checkoutAttemptId: expect.any(String) } },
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
    expect(cart().completedOrder).toMatchObject({ id: 77, localId: 205 });
    expect(cart().editingOrderId).toBe(77);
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
    fake.route("POST", DISPATCH, { body: { orderId: 12, localId: 43, items: [{ id: 1 }] } });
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
    fake.route("GET", LOOK_UP, { body: [] });
    for (let attempt = 0; attempt < 3; attempt += 1) {
      await act(() => result.current.processFinalCheckout());
    }
    expect(dispatches()).toHaveLength(3);
    expect(toasts.error).toHaveBeenLastCalledWith(
      "Demasiados errores. El carrito ha sido vaciado por seguridad.",
    );
    expect(useCartStore.getState().cart).toEqual({});
  });

  it("keeps the cart over three charges that never reach the backend, each found unrecorded, and sends the same cart with the same id", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { fake, result, toasts, dispatches, lookUps } = setup();
    fake.route("POST", DISPATCH, () => {
      throw new TypeError("Failed to fetch");
    });
    fake.route("GET", LOOK_UP, { body: [] });
    for (let attempt = 0; attempt < 3; attempt += 1) {
      await act(() => result.current.processFinalCheckout());
      expect(result.current.verification).toEqual({ reason: "checking" });
      // Not found is final only once the backend can no longer be recording it.
      await act(() => vi.advanceTimersByTimeAsync(CHECKOUT_TIME_LIMIT_MS));
      await waitFor(() => expect(cart().checkoutAttempt).toBeNull());
    }
    expect(dispatches()).toHaveLength(3);
    expect(new Set(attemptIds(dispatches())).size).toBe(1);
    // Two look-ups settle each charge.
    expect(lookUps()).toHaveLength(3 * 2);
    expect(decodeURIComponent(lookUps()[0]?.url ?? "")).toContain(
      `metadata->posContext->>checkoutAttemptId=eq.${attemptIds(dispatches())[0] ?? ""}`,
    );
    expect(toasts.error).toHaveBeenCalledTimes(3);
    expect(toasts.error).toHaveBeenLastCalledWith(
      "El cobro no se registró. Podés cobrar de nuevo.",
    );
    expect(Object.keys(cart().cart)).toHaveLength(1);
    expect(result.current.verification).toBeNull();

    // A changed cart is the same sale: its id goes with it, so a late copy of an earlier send
    // and this one can't both become orders.
    useCartStore.getState().setClientName("Ana");
    await act(() => result.current.processFinalCheckout());
    expect(new Set(attemptIds(dispatches())).size).toBe(1);
    expect(cart().checkoutAttempt).toMatchObject({ otherCarts: true });
  });

  it("never gives up on an open request: past the time limit it waits, refuses a second charge, and shows the sale when it is answered", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { held, answer } = heldDispatch();
    const { fake, result, dispatches, lookUps, toasts } = setup("3000", held);
    fake.route("POST", DISPATCH, { body: [] });
    let charge: Promise<void> = Promise.resolve();
    act(() => {
      charge = result.current.processFinalCheckout();
    });
    await waitFor(() => expect(result.current.isCreatingOrder).toBe(true));
    expect(result.current.pastLimit).toBe(false);
    await act(() => vi.advanceTimersByTimeAsync(40_000));
    expect(result.current.pastLimit).toBe(true);
    expect(result.current.verification).toBeNull();
    await act(() => result.current.processFinalCheckout());
    expect(dispatches()).toHaveLength(1);
    expect(lookUps()).toHaveLength(0);

    answer(
      new Response(JSON.stringify({ orderId: 11, localId: 42, items: [{ id: 1 }] }), {
        headers: { "content-type": "application/json" },
      }),
    );
    await act(() => charge);
    expect(cart().completedOrder).toMatchObject({ id: 11, localId: 42 });
    expect(result.current.pastLimit).toBe(false);
    expect(toasts.error).not.toHaveBeenCalled();
  });

  const json = (status: number, body: unknown) =>
    new Response(JSON.stringify(body), { status, headers: { "content-type": "application/json" } });
  // How the send the cashier decided on ends: answered later, refused, refused as a repeat of a
  // recorded id, or lost before the decision (its look-ups failing until the backend is back).
  const ENDS = {
    answered: json(200, { orderId: 11, localId: 42, items: [{ id: 100 }] }),
    refused: json(400, { code: "P0001", message: "Caja cerrada" }),
    duplicate: json(409, { code: "23505", message: "duplicate key value" }),
    lost: null,
  };
  it.each<[string, CashierDecision, keyof typeof ENDS, boolean, FakeResponse, string, boolean]>([
    [
      "taken for recorded, its open send refused: nothing reached the server",
      "recorded",
      "refused",
      false,
      { body: [] },
      "La venta que diste por registrada, por $3.000, no llegó al servidor: no quedó ninguna orden.",
      false,
    ],
    [
      "taken for recorded with a water added, its send refused as a repeat: the order lacks the water",
      "recorded",
      "duplicate",
      true,
      { body: [RECORDED] },
      "La venta que diste por registrada quedó como Orden #42 por $3.000: falta Agua.",
      true,
    ],
    [
      "taken for recorded after the send was lost: looked up once the backend answers, nothing found",
      "recorded",
      "lost",
      false,
      { body: [] },
      "La venta que diste por registrada, por $3.000, no llegó al servidor: no quedó ninguna orden.",
      false,
    ],
    [
      "given up and emptied, its open send then recorded: the order named",
      "not_recorded",
      "answered",
      false,
      { body: [] },
      "La venta que diste por no registrada quedó registrada como Orden #42, por $3.000. Si la cobraste de nuevo, puede estar cobrada dos veces: revisá la orden en Historial de Órdenes.",
      true,
    ],
    [
      "given up and emptied after the send was lost: found once the backend answers",
      "not_recorded",
      "lost",
      false,
      { body: [RECORDED] },
      "La venta que diste por no registrada quedó registrada como Orden #42, por $3.000. Si la cobraste de nuevo, puede estar cobrada dos veces: revisá la orden en Historial de Órdenes.",
      true,
    ],
  ])(
    "tells a late outcome wherever the cashier is: %s",
    async (_, decision, end, waterAdded, lookUp, text, withOrder) => {
      vi.useFakeTimers({ shouldAdvanceTime: true });
      const { held, answer } = heldDispatch();
      const { fake, result, toasts } = setup("6000", end === "lost" ? undefined : held);
      // A held send is answered by the test; the fake's own answer is not read.
      fake.route("POST", DISPATCH, () => {
        if (end !== "lost") return { body: [] };
        throw new TypeError("Failed to fetch");
      });
      let lookUpAnswer: FakeResponse = { status: 503, body: "Service Unavailable" };
      fake.route("GET", LOOK_UP, () => lookUpAnswer);
      vi.spyOn(window, "confirm").mockReturnValue(true);
      const warned = vi.spyOn(console, "warn").mockImplementation(() => {});
      if (waterAdded) {
        // Sent before with the two sodas alone.
        useCartStore.setState({
          saleAttempt: {
            id: "sent",
            payload: "two sodas",
            otherCarts: false,
            heldPaymentIds: null,
          },
        });
        cart().setCart((lines) =>
          addQuantity(lines, { id: 2, name: "Agua", price: 240_000 }, 1, [], null),
        );
      }
      act(() => void result.current.processFinalCheckout());
      await waitFor(() => expect(cart().checkoutAttempt).not.toBeNull());
      const id = cart().checkoutAttempt?.id ?? "";
      await act(() => vi.advanceTimersByTimeAsync(CHECKOUT_TIME_LIMIT_MS));
      act(() => result.current.decide(decision));
      // The cashier moves on: another sale, another screen.
      if (decision === "not_recorded") act(() => cart().clearCart());
      lookUpAnswer = lookUp;
      const ending = ENDS[end];
      if (ending) answer(ending);
      else await act(() => vi.advanceTimersByTimeAsync(RETRY_FIRST_MS));

      await waitFor(
        () =>
          expect(toasts.warning).toHaveBeenCalledWith(
            text,
            expect.objectContaining({ id: `late-outcome-${id}`, duration: Infinity }),
          ),
        LATE_MODULE,
      );
      const [, options] = toasts.warning.mock.calls[0] ?? [];
      expect(Boolean((options as { action?: unknown } | undefined)?.action)).toBe(withOrder);
      expect(warned).toHaveBeenCalledWith(
        expect.any(String),
        expect.objectContaining({ attemptId: id }),
      );
      expect(toasts.warning).toHaveBeenCalledTimes(1);
    },
  );

  it("tells nothing of a sale taken for recorded whose only send is found, though its order can't be read", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const { fake, result, toasts, lookUps, detail } = setup("6000");
    fake.route("POST", DISPATCH, () => {
      throw new TypeError("Failed to fetch");
    });
    let lookUpAnswer: FakeResponse = { status: 503, body: "Service Unavailable" };
    fake.route("GET", LOOK_UP, () => lookUpAnswer);
    detail.answer = { status: 500, body: { code: "XX000", message: "down" } };
    vi.spyOn(window, "confirm").mockReturnValue(true);
    const failed = vi.spyOn(console, "error").mockImplementation(() => {});
    await act(() => result.current.processFinalCheckout());
    await waitFor(() => expect(result.current.verification).toMatchObject({ reason: "offline" }));
    await act(() => vi.advanceTimersByTimeAsync(CHECKOUT_TIME_LIMIT_MS));
    act(() => result.current.decide("recorded"));
    lookUpAnswer = { body: [RECORDED] };
    const asked = lookUps().length;
    await act(() => vi.advanceTimersByTimeAsync(RETRY_FIRST_MS));
    await waitFor(() => expect(lookUps().length).toBeGreaterThan(asked), LATE_MODULE);
    await waitFor(
      () =>
        expect(failed).toHaveBeenCalledWith(
          "Orden del cobro encontrada, pero su detalle no se pudo leer:",
          expect.anything(),
          expect.anything(),
        ),
      LATE_MODULE,
    );
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(toasts.warning).not.toHaveBeenCalled();
  });

  it.each([
    [
      "a gateway's 504 with a code",
      { status: 504, body: { code: "504", message: "upstream request timeout" } },
      null,
    ],
    ["a 503 without one", { status: 503, body: "Service Unavailable" }, null],
    ["an HTML 502", { status: 502, body: "<html>Bad Gateway</html>" }, null],
    ["a time-out", { status: 408, body: { code: "57014", message: "canceling statement" } }, null],
    [
      "an expired session",
      { status: 401, body: { code: "PGRST301", message: "JWT expired" } },
      "La sesión expiró. Ingresá tu PIN de nuevo para confirmar el cobro.",
    ],
  ] as const)(
    "takes %s for an unknown outcome: looks the sale up, never counts it, keeps the cart",
    async (_, failure, message) => {
      vi.useFakeTimers({ shouldAdvanceTime: true });
      const { fake, result, toasts, dispatches } = setup();
      fake.route("POST", DISPATCH, failure);
      let recorded = false;
      fake.route("GET", LOOK_UP, () => ({ body: recorded ? [RECORDED] : [] }));
      for (let attempt = 0; attempt < 3; attempt += 1) {
        await act(() => result.current.processFinalCheckout());
        await act(() => vi.advanceTimersByTimeAsync(CHECKOUT_TIME_LIMIT_MS));
        await waitFor(() => expect(cart().checkoutAttempt).toBeNull());
      }
      expect(dispatches()).toHaveLength(3);
      expect(Object.keys(cart().cart)).toHaveLength(1);
      const shown = toasts.error.mock.calls.map(([text]) => String(text));
      expect(shown.some((text) => text.startsWith("Error al procesar el pago"))).toBe(false);
      expect(shown).not.toContain("Demasiados errores. El carrito ha sido vaciado por seguridad.");
      if (message) expect(shown).toContain(message);

      // The last one was recorded after all: sent again with its id, it is found.
      recorded = true;
      await act(() => result.current.processFinalCheckout());
      await waitFor(() => expect(cart().completedOrder).toMatchObject({ id: 11, localId: 42 }));
      expect(new Set(attemptIds(dispatches())).size).toBe(1);
    },
  );

  it.each([
    ["found recorded", { body: [RECORDED] }, "sold"],
    ["not recorded", { body: [] }, "chargeable"],
    ["unreachable", { status: 503, body: "Service Unavailable" }, "offline"],
    ["answered with an empty row, no proof of an order", { body: [{}] }, "unexpected"],
    ["answered with a null row", { body: [null] }, "unexpected"],
    ["answered with an id that is no number", { body: [{ id: "x" }] }, "unexpected"],
  ] as const)(
    "settles a charge left unanswered by a reload before anything else: %s",
    async (_, lookUp, outcome) => {
      vi.useFakeTimers({ shouldAdvanceTime: true });
      const attempt = sentBeforeReload("left-by-a-reload");
      cart().setCheckoutAttempt(attempt);
      if (outcome === "unexpected") allowAnswerShapeFailures();
      const { fake, result, toasts, dispatches } = setup();
      let lookUpAnswer: FakeResponse = lookUp;
      fake.route("GET", LOOK_UP, () => lookUpAnswer);
      fake.route("POST", DISPATCH, { body: { orderId: 12, localId: 43, items: [{ id: 1 }] } });
      expect(result.current.verification).toEqual({ reason: "checking" });
      await act(() => vi.advanceTimersByTimeAsync(CHECKOUT_TIME_LIMIT_MS));
      await waitFor(() => expect(result.current.verification).not.toEqual({ reason: "checking" }));
      await act(() => result.current.processFinalCheckout());

      if (outcome === "sold") {
        expect(cart().completedOrder).toMatchObject({ localId: 42, total: 300_000 });
        expect(dispatches()).toHaveLength(0);
      } else if (outcome === "chargeable") {
        expect(toasts.error).toHaveBeenCalledWith(
          "El cobro no se registró. Podés cobrar de nuevo.",
        );
        expect(dispatches()).toHaveLength(1);
        expect(cart().completedOrder).toMatchObject({ localId: 43 });
      } else {
        expect(result.current.verification).toEqual({ reason: outcome });
        expect(cart().checkoutAttempt).toMatchObject({
          id: attempt.id,
          page: performance.timeOrigin,
        });
        expect(dispatches()).toHaveLength(0);
        // Once the backend answers again, "Verificar de nuevo" settles it.
        lookUpAnswer = { body: [RECORDED] };
        await act(() => result.current.verifyCheckout());
        expect(result.current.verification).toBeNull();
        expect(cart().completedOrder).toMatchObject({ localId: 42 });
      }
    },
  );

  it.each([
    [
      "found, an earlier send without the water: it is the sale, the water starts the next",
      { body: [RECORDED] },
      "sold",
    ],
    ["not found: the refusal it says", { body: [] }, "refused"],
    [
      "a look-up refused: the outcome stays unknown, the reason said",
      { status: 403, body: { code: "42501", message: "permission denied for table Order" } },
      "unknown",
    ],
  ] as const)(
    "takes a send refused because its id is recorded as maybe recorded: %s",
    async (_, lookUp, outcome) => {
      const water: CartItem = { id: 2, name: "Agua", price: 240_000 };
      const { fake, result, toasts, lookUps } = setup("6000");
      fake.route("POST", DISPATCH, {
        status: 409,
        body: { code: "23505", message: "duplicate key value violates unique constraint" },
      });
      fake.route("GET", LOOK_UP, lookUp);
      // The sale was sent before with its two sodas alone, and the water added since.
      const first = {
        id: "the-sale",
        payload: "two sodas",
        otherCarts: false,
        heldPaymentIds: null,
      };
      useCartStore.setState({ saleAttempt: first });
      useCartStore.getState().setCart((cart) => addQuantity(cart, water, 1, [], null));
      await act(() => result.current.processFinalCheckout());
      await waitFor(() => expect(lookUps()).toHaveLength(1));
      await waitFor(() => expect(result.current.verification).not.toEqual({ reason: "checking" }));

      if (outcome === "sold") {
        expect(cart().completedOrder).toMatchObject({
          localId: 42,
          check: { kind: "differs", total: 300_000, extra: [] },
          nextSale: [expect.objectContaining({ item: water, quantity: 1 })],
        });
        // "Nueva Orden": the next sale starts with the water, under a new id.
        cart().clearCart();
        expect(Object.values(cart().cart)).toEqual([
          expect.objectContaining({ item: water, quantity: 1 }),
        ]);
        expect(cart().saleAttempt).toBeNull();
      } else if (outcome === "refused") {
        expect(toasts.error).toHaveBeenCalledWith(
          "Error al procesar el pago: duplicate key value violates unique constraint",
        );
        expect(cart().checkoutAttempt).toBeNull();
        expect(cart().saleAttempt).toMatchObject({ id: "the-sale", otherCarts: true });
      } else {
        expect(result.current.verification).toEqual({
          reason: "refused",
          message: "permission denied for table Order",
        });
        expect(cart().checkoutAttempt).toMatchObject({ id: "the-sale" });
      }
    },
  );

  it.each([
    ["a decision not confirmed", "not_recorded", false, "unsettled"],
    ["La venta quedó registrada", "recorded", true, "sold"],
    ["No se registró: volver al carrito", "not_recorded", true, "cart"],
  ] as const)(
    "leaves a look-up refused for good to the cashier past the time limit: %s",
    async (_, decision, confirmed, outcome) => {
      vi.useFakeTimers({ shouldAdvanceTime: true });
      const { fake, result, dispatches } = setup();
      fake.routeOnce("POST", DISPATCH, () => {
        throw new TypeError("Failed to fetch");
      });
      fake.route("POST", DISPATCH, { body: { orderId: 12, localId: 43, items: [{ id: 1 }] } });
      fake.route("GET", LOOK_UP, {
        status: 400,
        body: { code: "42883", message: "operator does not exist: json @> unknown" },
      });
      const confirm = vi.spyOn(window, "confirm").mockReturnValue(confirmed);
      const logged = vi.spyOn(console, "info");
      await act(() => result.current.processFinalCheckout());
      await waitFor(() => expect(result.current.verification).toMatchObject({ reason: "refused" }));
      expect(result.current.pastLimit).toBe(false);
      await act(() => vi.advanceTimersByTimeAsync(CHECKOUT_TIME_LIMIT_MS));
      expect(result.current.pastLimit).toBe(true);
      const id = cart().checkoutAttempt?.id;

      act(() => result.current.decide(decision));
      expect(confirm).toHaveBeenCalledTimes(1);
      const decisions = logged.mock.calls.filter(([, detail]) =>
        JSON.stringify(detail ?? "").includes("attemptId"),
      );
      if (outcome === "unsettled") {
        expect(decisions).toHaveLength(0);
        expect(cart().checkoutAttempt?.id).toBe(id);
        return;
      }
      expect(decisions).toEqual([
        [expect.stringContaining("el cajero decidió"), { attemptId: id }],
      ]);
      expect(cart().checkoutAttempt).toBeNull();
      if (outcome === "sold") {
        expect(cart().completedOrder).toMatchObject({ id: null, check: { kind: "declared" } });
        expect(dispatches()).toHaveLength(1);
      } else {
        // Back in the cart with its id: the next send carries it.
        expect(cart().completedOrder).toBeNull();
        expect(Object.keys(cart().cart)).toHaveLength(1);
        await act(() => result.current.processFinalCheckout());
        expect(new Set(attemptIds(dispatches()))).toEqual(new Set([id]));
        expect(cart().completedOrder).toMatchObject({ localId: 43 });
      }
    },
  );

  const payment = (id: number, method: string, amount: number) => ({
    payment: {
      id,
      amount,
      created_at: null,
      exchange_rate: 1,
      currency: { name: "ARS" },
      method: { name: method },
    },
  });
  // The order #205 being added to, which holds one cash payment (id 1) before the sale.
  const addToOrder = () =>
    useCartStore.getState().setEditingOrder({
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
      customerNote: "",
      tableId: null,
      diners: null,
    });

  it("adds to an order only after reading its payments, and shows the payment its lost send recorded, never the cart's method", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    addToOrder();
    cart().setCart((lines) => addQuantity(lines, soda, 2, [], null));
    const { fake, result, dispatches, detail } = setup("3000");
    detail.answer = { body: { ...RECORDED_DETAIL, id: 77, local_id: 205 } };
    // Unread, nothing is sent.
    fake.routeOnce("GET", PAYMENTS, { status: 503, body: "Service Unavailable" });
    const failed = vi.spyOn(console, "error").mockImplementation(() => {});
    await act(() => result.current.processFinalCheckout());
    expect(dispatches()).toHaveLength(0);
    expect(result.current.isCreatingOrder).toBe(false);
    expect(failed).toHaveBeenCalled();

    // Read, the sale goes; its answer is lost, and the order holds the wallet's payment since.
    let paid = [payment(1, "CASH", 240_000)];
    fake.route("GET", PAYMENTS, () => ({ body: paid }));
    fake.route("POST", DISPATCH, () => {
      paid = [...paid, payment(2, "VIRTUAL_WALLET", 300_000)];
      throw new TypeError("Failed to fetch");
    });
    fake.route("GET", LOOK_UP, { body: [{ ...RECORDED, id: 77, local_id: 205 }] });
    await act(() => result.current.processFinalCheckout());
    // The order's payments are read just before the sale leaves.
    const asked = fake.requests.map((request) => request.url);
    const sentAt = asked.findIndex((url) => DISPATCH.test(url));
    expect(asked[sentAt - 1]).toMatch(PAYMENTS);
    await waitFor(() => expect(cart().completedOrder).not.toBeNull());
    expect(cart().completedOrder).toMatchObject({
      id: 77,
      localId: 205,
      method: "VIRTUAL_WALLET",
      amountTendered: null,
      change: null,
      paidAmount: 300_000,
      check: {
        kind: "differs",
        payments: {
          recorded: [{ method: "VIRTUAL_WALLET", amount: 300_000 }],
          sent: [{ method: "CASH", amount: 300_000 }],
        },
      },
    });
    expect(dispatches()).toHaveLength(1);
  });

  const declaredWithWater = () => {
    const water: CartItem = { id: 2, name: "Agua", price: 240_000 };
    cart().setCart((lines) => addQuantity(lines, water, 1, [], null));
    return sentBeforeReload("declared", {
      totals: {
        subtotalAmount: 540_000,
        discountTotal: 0,
        surchargeTotal: 0,
        totalAmount: 540_000,
      },
    });
  };

  it.each<[string, () => DecidedSale, FakeResponse[], string | null, object | null]>([
    [
      "given up, the order found: the risk of charging it twice and where to check",
      () => ({ decision: "not_recorded", attempt: sentBeforeReload("given-up") }),
      [{ body: [RECORDED] }],
      "La venta que diste por no registrada quedó registrada como Orden #42, por $3.000. Si la cobraste de nuevo, puede estar cobrada dos veces: revisá la orden en Historial de Órdenes.",
      null,
    ],
    [
      "given up while adding to an order: the order found is the one being updated, with what it gained",
      () => ({
        decision: "not_recorded",
        attempt: sentBeforeReload("given-up", { heldPaymentIds: [1] }),
      }),
      [{ body: [{ ...RECORDED, id: 77, local_id: 205 }] }],
      "La venta que diste por no registrada quedó registrada en la Orden #205 que estabas actualizando, por $1.500. Si la cobraste de nuevo, puede estar cobrada dos veces: revisá la orden en Historial de Órdenes.",
      null,
    ],
    [
      "given up, found while the cart still holds the sale: the cart sold as recorded, not to be charged again",
      () => {
        const attempt = sentBeforeReload("given-up");
        useCartStore.setState({
          saleAttempt: { id: attempt.id, payload: "", otherCarts: false, heldPaymentIds: null },
        });
        return { decision: "not_recorded", attempt };
      },
      [{ body: [RECORDED] }],
      "La venta que diste por no registrada quedó registrada como Orden #42: no la cobres de nuevo.",
      { id: 11, localId: 42, total: 300_000, check: null, nextSale: [] },
    ],
    [
      "taken for recorded with its success screen open: the screen shows the order found",
      () => {
        const attempt = { ...declaredWithWater(), otherCarts: true };
        useCartStore.setState({
          saleAttempt: { id: attempt.id, payload: "", otherCarts: true, heldPaymentIds: null },
          completedOrder: soldSale({ by: "cashier", sent: attempt.sale }, attempt.sale.lines, []),
        });
        return { decision: "recorded", attempt };
      },
      [{ body: [RECORDED] }],
      "La venta que diste por registrada quedó como Orden #42 por $3.000: falta Agua.",
      {
        id: 11,
        total: 300_000,
        check: { kind: "differs", total: 300_000 },
        nextSale: [expect.objectContaining({ item: expect.objectContaining({ name: "Agua" }) })],
      },
    ],
    [
      "taken for recorded, not found right after the reload: told only once the backend can't be recording it",
      () => ({ decision: "recorded", attempt: declaredWithWater() }),
      [{ body: [] }, { body: [] }],
      "La venta que diste por registrada, por $5.400, no llegó al servidor: no quedó ninguna orden.",
      null,
    ],
  ])(
    "tells a decision kept from before a reload once the sales screen opens: %s",
    async (_, decided, lookUps, text, shown) => {
      vi.useFakeTimers({ shouldAdvanceTime: true });
      vi.spyOn(console, "warn").mockImplementation(() => {});
      const made = decided();
      useCartStore.setState({ decidedSales: [made] });
      const { fake, toasts } = setup();
      for (const answer of lookUps) fake.routeOnce("GET", LOOK_UP, answer);
      fake.route("GET", PAYMENTS, {
        body: [payment(1, "CASH", 240_000), payment(2, "VIRTUAL_WALLET", 150_000)],
      });
      if (lookUps.length > 1) {
        await waitFor(
          () => expect(fake.requests.some(({ url }) => LOOK_UP.test(url))).toBe(true),
          LATE_MODULE,
        );
        expect(toasts.warning).not.toHaveBeenCalled();
        await act(() => vi.advanceTimersByTimeAsync(CHECKOUT_TIME_LIMIT_MS));
      }
      await waitFor(
        () =>
          expect(toasts.warning).toHaveBeenCalledWith(
            text,
            expect.objectContaining({ id: `late-outcome-${made.attempt.id}` }),
          ),
        LATE_MODULE,
      );
      expect(toasts.warning).toHaveBeenCalledTimes(1);
      expect(cart().decidedSales).toEqual([]);
      if (shown) expect(cart().completedOrder).toMatchObject(shown);
    },
  );
});
