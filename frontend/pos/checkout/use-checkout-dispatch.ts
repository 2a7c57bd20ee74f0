// Sends the sale to the backend once, however often the operator presses, and turns the
// answer into the sold state or the refusal's message. An answer that never comes or is lost
// is not taken for either: the order the charge would have recorded is looked up first, and
// when that can't tell, the cashier decides, once the time limit has passed.
import { useQueryClient } from "@tanstack/react-query";
import { startTransition, useCallback, useEffect, useEffectEvent, useRef, useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { itemKeys, shopProductKeys } from "@/data/catalog/keys";
import { useSupportedCurrencies } from "@/data/currencies/hooks";
import { isRefusal, isSessionExpired } from "@/data/connection";
import { getErrorMessage } from "@/data/domain";
import { useCreatePosOrder } from "@/data/orders/hooks";
import { orderKeys } from "@/data/orders/keys";
import { findOrderOfCheckoutAttempt, getOrderPayments } from "@/data/orders/service";
import type { DispatchOrderResult } from "@/data/orders/types";
import { useOperatorStore } from "@/data/stores/operator-store";
import { withinTimeLimit } from "@/data/write-once";
import { useCartStore } from "../cart/cart-store";
import { toastAfterPaint } from "../toast-after-paint";
import {
  type CashierDecision,
  type CheckoutAttempt,
  isRecordedIdRefusal,
  type LookUpFailure,
  lookUpFailure,
  type LookUpVerdict,
  nextSend,
  onThisPage,
  openCharge,
  pageClock,
  sameSend,
  SESSION_EXPIRED_MESSAGE,
  settleAttempt,
  timeLimitLeft,
  timerDelay,
  trackCharge,
} from "./checkout-attempt";
import { customPaymentsTotal } from "./completed-order";
import { dispatchFailure, MAX_DISPATCH_FAILURES } from "./dispatch-failure";
import type { LateEnd, OrderReads } from "./late-outcomes";
import { buildDispatchParams } from "./payload";
import { type FoundSale, type Recording, soldSale } from "./recorded-order";
import { withReason } from "./sale-differences";
import { readTendered } from "./tender";
import { cartSubtotal, computeTotals } from "./totals";

export interface CheckoutDispatchArgs {
  client: BackendClient;
  businessId: number;
  shopId: number;
  terminalId: number;
  operatorId: number | null;
  amountTendered: string;
  // The cart step after an emptied cart or a settled charge (the sold state then covers it).
  onStep(step: "cart"): void;
}

// While a charge's outcome is being looked up, or why the look-up could not tell it.
export type Verification = { reason: "checking" } | LookUpFailure;

// One value, so that asking again while a look-up runs draws nothing new.
const CHECKING: Verification = { reason: "checking" };

const DECISION_QUESTIONS: Record<CashierDecision, string> = {
  recorded: "¿Confirmás que la venta quedó registrada? Se da por cobrada y no se envía de nuevo.",
  not_recorded: "¿Confirmás que la venta no se registró? El carrito vuelve para cobrarlo de nuevo.",
};

const DECISION_LOGS: Record<CashierDecision, string> = {
  recorded: "Cobro sin confirmar: el cajero decidió que la venta quedó registrada.",
  not_recorded: "Cobro sin confirmar: el cajero decidió que no se registró y volvió al carrito.",
};

const unsettled = () => useCartStore.getState().checkoutAttempt;

// The send is still the charge whose outcome the cart waits for.
function isUnsettled(attempt: CheckoutAttempt): boolean {
  const current = unsettled();
  return current !== null && sameSend(current, attempt);
}

// What comes of a charge after the cashier settled it is told by a module fetched when first
// needed: most sales never end late.
const lateOutcomes = () => import("./late-outcomes");

// The order a charge recorded, found by its attempt id. A sale that added to an order brings the
// order's payments it did not hold before the send: those are the sale's.
async function findSale(
  client: BackendClient,
  businessId: number,
  attempt: CheckoutAttempt,
): Promise<FoundSale | null> {
  const found = await findOrderOfCheckoutAttempt(client, businessId, attempt.id);
  if (!found) return null;
  const held = attempt.sale.heldPaymentIds;
  if (held === null) return { ...found, addedPayments: null };
  const payments = await getOrderPayments(client, found.orderId);
  return { ...found, addedPayments: payments.filter(({ id }) => !held.includes(id)) };
}

// Follows a send to its end for an end that comes after the charge was settled without it. Set
// before anything else follows the send, so the end is seen as the cart had it then.
function followLateEnd(attempt: CheckoutAttempt, request: Promise<DispatchOrderResult>): void {
  const ended = (end: LateEnd) => {
    if (!isUnsettled(attempt)) void lateOutcomes().then((late) => late.endedLate(attempt, end));
  };
  request.then(
    (result) => ended({ result }),
    (error: unknown) => ended({ error }),
  );
}

export function useCheckoutDispatch(args: CheckoutDispatchArgs) {
  const { client, businessId, shopId, terminalId, operatorId, amountTendered, onStep } = args;
  const queryClient = useQueryClient();
  const createOrder = useCreatePosOrder(client);
  const currencies = useSupportedCurrencies(client);
  const currencyList = currencies.data;
  // Set before anything is awaited and read synchronously, so a second press in the same
  // tick (double click, Enter and click) finds it set; React state would not be yet.
  const inFlight = useRef(false);
  // The open request this screen follows, so it follows it once.
  const following = useRef<CheckoutAttempt | null>(null);
  // Refusals by the backend in a row; a failure to reach it is not one.
  const refusalCount = useRef(0);
  const [isCreatingOrder, setIsCreatingOrder] = useState(() => {
    const attempt = unsettled();
    return attempt !== null && openCharge(attempt) !== undefined;
  });
  // A charge left over from before this screen opened (a reload during the request, or an
  // answer that was lost) is looked up before anything else.
  const [verification, setVerification] = useState<Verification | null>(() => {
    const attempt = unsettled();
    return attempt && !openCharge(attempt) ? CHECKING : null;
  });

  // The time limit of the unsettled charge has passed: the screen then says so, and offers the
  // way forward, whether its request is still open or not.
  const checkoutAttempt = useCartStore((state) => state.checkoutAttempt);
  const [limitPassedFor, setLimitPassedFor] = useState<CheckoutAttempt | null>(null);
  useEffect(() => {
    if (!checkoutAttempt) return;
    // One sent before a reload counts from now, as its look-up does.
    const left = timeLimitLeft(onThisPage(checkoutAttempt, pageClock), pageClock);
    const timer = setTimeout(() => setLimitPassedFor(checkoutAttempt), timerDelay(left));
    return () => clearTimeout(timer);
  }, [checkoutAttempt]);
  const pastLimit = checkoutAttempt !== null && limitPassedFor === checkoutAttempt;

  // The screen lets go of the charge it followed: settled, or decided by the cashier.
  const letGo = useCallback(() => {
    following.current = null;
    setIsCreatingOrder(false);
    setVerification(null);
  }, []);

  const lookUp = useCallback(
    (attempt: CheckoutAttempt) => findSale(client, businessId, attempt),
    [client, businessId],
  );
  // The decided charges are followed with this screen's reads, until each is told.
  const followDecisions = useCallback(() => {
    const reads: OrderReads = {
      lookUp,
      ordersChanged: () => void queryClient.invalidateQueries({ queryKey: orderKeys.list }),
    };
    void lateOutcomes().then((late) => late.followDecisions(reads));
  }, [lookUp, queryClient]);

  const sell = useCallback(
    (attemptId: string, recording: Recording) => {
      if (recording.sent.lines.some((line) => line.item.is_global || line.item.is_new_local)) {
        void queryClient.invalidateQueries({ queryKey: shopProductKeys.all });
        void queryClient.invalidateQueries({ queryKey: itemKeys.all });
      }
      const { cart, recordSale, dropDecision } = useCartStore.getState();
      recordSale(soldSale(recording, Object.values(cart), currencyList ?? []));
      // The order that holds the sale's id is told on the success screen: a decision on an
      // earlier send of it has nothing left to tell.
      if (recording.by !== "cashier") dropDecision(attemptId);
      refusalCount.current = 0;
      letGo();
      onStep("cart");
      if (recording.by !== "cashier") toastAfterPaint("Pago registrado exitosamente");
    },
    [queryClient, currencyList, letGo, onStep],
  );

  const settled = useCallback(
    (attempt: CheckoutAttempt, verdict: LookUpVerdict<FoundSale>) => {
      setVerification(null);
      if (verdict === "open") {
        toast.info("La venta todavía no figura registrada: se sigue esperando al servidor.");
      } else if (verdict === "not_recorded") {
        useCartStore.getState().setCheckoutAttempt(null);
        toast.error("El cobro no se registró. Podés cobrar de nuevo.");
      } else {
        const { otherCarts, sale } = attempt;
        sell(attempt.id, { by: "look-up", found: verdict.recorded, sent: sale, otherCarts });
      }
    },
    [sell],
  );

  // Looks the unsettled charge up until the answer is final; `again` when the cashier asks,
  // which starts afresh whatever look-up is still running.
  const verify = useCallback(
    async (again: boolean) => {
      const stored = unsettled();
      if (!stored) {
        setVerification(null);
        return;
      }
      // Counted from now when sent before a reload, so the wait shown and the one kept agree.
      const attempt = onThisPage(stored, pageClock);
      if (attempt !== stored) useCartStore.getState().setCheckoutAttempt(attempt);
      setVerification(CHECKING);
      let verdict: LookUpVerdict<FoundSale>;
      try {
        verdict = await settleAttempt(attempt, () => lookUp(attempt), { again });
      } catch (error) {
        console.error("No se pudo verificar el cobro:", error);
        if (isUnsettled(attempt)) setVerification(lookUpFailure(error));
        return;
      }
      // Another opening of the screen, a reset or the cashier has settled it already.
      if (isUnsettled(attempt)) settled(attempt, verdict);
    },
    [lookUp, settled],
  );

  const refused = useCallback(
    (error: unknown) => {
      useCartStore.getState().setCheckoutAttempt(null);
      refusalCount.current += 1;
      const failure = dispatchFailure(getErrorMessage(error), refusalCount.current);
      if (refusalCount.current >= MAX_DISPATCH_FAILURES) refusalCount.current = 0;
      if (failure.clearCart) {
        useCartStore.getState().clearCart();
        onStep("cart");
      }
      toast.error(failure.message);
    },
    [onStep],
  );

  // The send was refused because its id is recorded already: by an earlier send of the sale,
  // whose order is looked up once. Found, that order is the sale; not found, the refusal is
  // what it says.
  const recordedIdRefused = useCallback(
    async (attempt: CheckoutAttempt, refusal: unknown) => {
      setVerification(CHECKING);
      let found: FoundSale | null;
      try {
        found = await lookUp(attempt);
      } catch (error) {
        console.error("No se pudo buscar la orden del cobro ya registrado:", error);
        if (isUnsettled(attempt)) setVerification(lookUpFailure(error));
        return;
      }
      if (!isUnsettled(attempt)) return;
      setVerification(null);
      if (found) {
        sell(attempt.id, {
          by: "look-up",
          found,
          sent: attempt.sale,
          otherCarts: attempt.otherCarts,
        });
      } else {
        refused(refusal);
      }
    },
    [lookUp, sell, refused],
  );

  // A failed request: the backend's refusal, or an outcome that only a look-up can tell.
  const chargeFailed = useCallback(
    (attempt: CheckoutAttempt, error: unknown) => {
      if (isRecordedIdRefusal(error)) {
        void recordedIdRefused(attempt, error);
      } else if (isRefusal(error)) {
        refused(error);
      } else {
        console.error("Cobro sin respuesta; se verifica si quedó registrado:", error);
        if (isSessionExpired(error)) toast.error(SESSION_EXPIRED_MESSAGE);
        void verify(false);
      }
    },
    [recordedIdRefused, refused, verify],
  );

  // A send's order, answered: the sale that send carried is recorded. It settles the sale
  // unless the sale is sold already, was emptied, or a later send of it is under way (whose own
  // end tells); after the cashier sent the cart back, or a look-up found nothing, it is still
  // the sale's order, set against the cart as it is now.
  const answered = useCallback(
    (attempt: CheckoutAttempt, result: DispatchOrderResult) => {
      const { completedOrder, checkoutAttempt: current, saleAttempt } = useCartStore.getState();
      const later = current !== null && !sameSend(current, attempt);
      if (completedOrder || saleAttempt?.id !== attempt.id || later) {
        console.info("Respuesta de un cobro ya resuelto:", attempt.id, result);
        return;
      }
      sell(attempt.id, {
        by: "answer",
        // An order added to held the lines it was opened with: the charge added the others.
        result: {
          ...result,
          items: result.items.filter((item) => !attempt.sale.heldItemIds.includes(item.id)),
        },
        sent: attempt.sale,
      });
    },
    [sell],
  );

  // Waits for the request's end, however long it takes, and turns it into the sold state, the
  // refusal's message, or a look-up when the outcome is unknown. Another opening of the screen
  // may follow the same request: whichever sees its end first settles it.
  const follow = useCallback(
    (attempt: CheckoutAttempt, charge: Promise<DispatchOrderResult>) => {
      following.current = attempt;
      return charge
        .then(
          (result) => answered(attempt, result),
          // A failure after the sale was settled is told, when it matters, by `followLateEnd`.
          (error: unknown) => {
            if (isUnsettled(attempt)) chargeFailed(attempt, error);
          },
        )
        .finally(() => {
          if (following.current !== attempt) return;
          following.current = null;
          setIsCreatingOrder(false);
        });
    },
    [answered, chargeFailed],
  );

  // A screen opened on an open request (its state already says so) follows it to its end; on
  // a charge whose request has ended, it looks the sale up.
  const resumeCharge = useCallback(async () => {
    const attempt = unsettled();
    if (!attempt || following.current === attempt) return;
    const charge = openCharge(attempt);
    await (charge ? follow(attempt, charge) : verify(false));
  }, [follow, verify]);

  // Once, when the screen opens: later renders change nothing of what it follows. Decisions
  // kept from before a reload are followed again.
  const resumeOnOpen = useEffectEvent(() => {
    if (!inFlight.current && unsettled()) void resumeCharge();
    if (useCartStore.getState().decidedSales.length > 0) followDecisions();
  });
  useEffect(() => resumeOnOpen(), []);

  // The cashier's own decision on a charge nobody could settle, asked to confirm and logged
  // with the attempt id: the sale ends as sold, nothing sent; or the cart comes back, with its
  // id, for the next send.
  const decide = useCallback(
    (decision: CashierDecision) => {
      const attempt = unsettled();
      if (!attempt || !window.confirm(DECISION_QUESTIONS[decision])) return;
      console.info(DECISION_LOGS[decision], { attemptId: attempt.id });
      // Kept with the cart before anything else, so a reload can't lose it.
      useCartStore.getState().keepDecision({ decision, attempt });
      followDecisions();
      if (decision === "recorded") {
        sell(attempt.id, { by: "cashier", sent: attempt.sale });
        return;
      }
      useCartStore.getState().setCheckoutAttempt(null);
      letGo();
      onStep("cart");
    },
    [sell, letGo, onStep, followDecisions],
  );

  const processFinalCheckout = useCallback(async () => {
    const sale = useCartStore.getState();
    // A sold cart, or one whose last charge is not settled, is never charged again.
    if (inFlight.current || sale.completedOrder || sale.checkoutAttempt) return;
    const lines = Object.values(sale.cart);
    // A cart emptied by a failure can never be charged: back to the cart.
    if (lines.length === 0 || operatorId === null) {
      onStep("cart");
      return;
    }
    const totals = computeTotals(cartSubtotal(sale.cart), sale.adjustment);
    if (
      sale.paymentMethod === "CUSTOM" &&
      customPaymentsTotal(sale.customPayments) > totals.totalAmount
    ) {
      toast.error("La suma de los pagos no puede superar el monto total (no se permite vuelto).");
      return;
    }
    // Only a cash sale reads the tender: text left in the cash field never blocks another
    // way of paying.
    const tendered = sale.paymentMethod === "CASH" ? readTendered(amountTendered) : 0;
    if (tendered === null) {
      toast.error("Monto ingresado inválido.");
      return;
    }
    if (sale.paymentMethod === "CASH" && tendered < totals.totalAmount) {
      toast.error("El monto ingresado es menor al total.");
      return;
    }
    inFlight.current = true;
    // An order added to: the payments it holds before the sale's first send, so that those it
    // gains from the sale can be told apart should an answer be lost. Unread, nothing is sent.
    let heldPaymentIds: number[] | null = null;
    if (sale.editingOrderId !== null && !sale.saleAttempt?.heldPaymentIds) {
      try {
        const held = await withinTimeLimit(getOrderPayments(client, sale.editingOrderId));
        heldPaymentIds = held.map(({ id }) => id);
      } catch (error) {
        inFlight.current = false;
        console.error("No se pudieron leer los pagos de la orden antes de cobrar:", error);
        toast.error(
          withReason(
            "No se cobró: no se pudieron leer los pagos de la orden",
            getErrorMessage(error),
          ),
        );
        return;
      }
    }
    let attempt: CheckoutAttempt;
    let charge: Promise<DispatchOrderResult>;
    try {
      const context = {
        businessId,
        shopId,
        terminalId,
        operatorId,
        shiftId: useOperatorStore.getState().shiftId,
      };
      const payload = JSON.stringify(buildDispatchParams(sale, totals, context, ""));
      const send = nextSend(sale.saleAttempt, payload, () => crypto.randomUUID(), heldPaymentIds);
      attempt = {
        ...send,
        sentAt: pageClock.now(),
        page: pageClock.origin(),
        sale: {
          clientName: sale.clientName,
          customerNote: sale.customerNote,
          totals,
          tender: { method: sale.paymentMethod, customPayments: sale.customPayments, tendered },
          lines,
          heldItemIds: (sale.editingOrderPreviousData?.items ?? []).map((item) => item.id),
          heldPaymentIds: send.heldPaymentIds,
        },
      };
      const params = buildDispatchParams(sale, totals, context, send.id);
      // Kept in the web view's console, so a disputed sale can be compared with what was sent.
      console.info("Orden enviada:", params);
      // From here the unsettled charge keeps any other press from sending.
      useCartStore.getState().setCheckoutAttempt(attempt);
      charge = trackCharge(attempt, createOrder.mutateAsync(params));
      followLateEnd(attempt, charge);
    } finally {
      inFlight.current = false;
    }
    // "Procesando..." is drawn once the request is on its way, not before it leaves.
    startTransition(() => setIsCreatingOrder(true));
    await follow(attempt, charge);
  }, [
    amountTendered,
    client,
    businessId,
    shopId,
    terminalId,
    operatorId,
    onStep,
    createOrder,
    follow,
  ]);

  return {
    isCreatingOrder,
    pastLimit,
    verification,
    verifyCheckout: useCallback(() => verify(true), [verify]),
    decide,
    processFinalCheckout,
  };
}
