// Sends the sale to the backend once, however often the operator presses, and turns the
// answer into the sold state or the refusal's message. An answer that never comes or is lost
// is not taken for either: the order the charge would have recorded is looked up first.
import { useQueryClient } from "@tanstack/react-query";
import { startTransition, useCallback, useEffect, useRef, useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { itemKeys, shopProductKeys } from "@/data/catalog/keys";
import { useSupportedCurrencies } from "@/data/currencies/hooks";
import { isRefusal, isSessionExpired } from "@/data/connection";
import { getErrorMessage } from "@/data/domain";
import { useCreatePosOrder } from "@/data/orders/hooks";
import { findOrderOfCheckoutAttempt } from "@/data/orders/service";
import type { DispatchOrderResult } from "@/data/orders/types";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useCartStore } from "../cart/cart-store";
import { toastAfterPaint } from "../toast-after-paint";
import {
  type CheckoutAttempt,
  onThisPage,
  openCharge,
  pageClock,
  SESSION_EXPIRED_MESSAGE,
  settleAttempt,
  timeLimitLeft,
  timerDelay,
  trackCharge,
} from "./checkout-attempt";
import { completedOrderOf, customPaymentsTotal } from "./completed-order";
import { dispatchFailure, MAX_DISPATCH_FAILURES } from "./dispatch-failure";
import { buildDispatchParams } from "./payload";
import { readTendered } from "./tender";
import { cartSubtotal, computeTotals } from "./totals";

export interface CheckoutDispatchArgs {
  client: BackendClient;
  businessId: number;
  shopId: number;
  terminalId: number;
  operatorId: number | null;
  amountTendered: string;
  // The cart step after an emptied cart or a recorded sale (which the sold state then covers).
  onStep(step: "cart"): void;
}

// While a charge's outcome is being found out, or could not be: for want of a connection, or
// because the operator's session expired.
type Verification = "checking" | "unreachable" | "expired";

// The items the charge added: an order added to already held the lines it was opened with.
function addedItems(found: DispatchOrderResult): DispatchOrderResult["items"] {
  const previous = useCartStore.getState().editingOrderPreviousData;
  const held = new Set((previous?.items ?? []).map((item) => item.id));
  return found.items.filter((item) => !held.has(item.id));
}

const unsettled = () => useCartStore.getState().checkoutAttempt;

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
  const following = useRef<string | null>(null);
  // Refusals by the backend in a row; a failure to reach it is not one.
  const refusalCount = useRef(0);
  const [isCreatingOrder, setIsCreatingOrder] = useState(
    () => openCharge(unsettled()?.id ?? "") !== undefined,
  );
  // The open request has passed the time limit: the screen says the server has not answered.
  const [overdue, setOverdue] = useState(false);
  // A charge left over from before this screen opened (a reload during the request, or an
  // answer that was lost) is looked up before anything else.
  const [verification, setVerification] = useState<Verification | null>(() => {
    const attempt = unsettled();
    return attempt && !openCharge(attempt.id) ? "checking" : null;
  });

  const lookUp = useCallback(
    async (attempt: CheckoutAttempt) => {
      const found = await findOrderOfCheckoutAttempt(client, businessId, attempt.id);
      return found && { ...found, items: addedItems(found) };
    },
    [client, businessId],
  );

  const recordSale = useCallback(
    (attempt: CheckoutAttempt, result: DispatchOrderResult) => {
      if (attempt.sale.lines.some((line) => line.item.is_global || line.item.is_new_local)) {
        void queryClient.invalidateQueries({ queryKey: shopProductKeys.all });
        void queryClient.invalidateQueries({ queryKey: itemKeys.all });
      }
      useCartStore
        .getState()
        .recordSale(completedOrderOf({ ...attempt.sale, result, currencies: currencyList ?? [] }));
      refusalCount.current = 0;
      onStep("cart");
      toastAfterPaint("Pago registrado exitosamente");
    },
    [queryClient, currencyList, onStep],
  );

  const verifyCheckout = useCallback(async () => {
    const stored = useCartStore.getState().checkoutAttempt;
    if (!stored) {
      setVerification(null);
      return;
    }
    // Counted from now when sent before a reload, so the wait shown and the one kept agree.
    const attempt = onThisPage(stored, pageClock);
    if (attempt !== stored) useCartStore.getState().setCheckoutAttempt(attempt);
    setVerification("checking");
    let found: DispatchOrderResult | null;
    try {
      found = await settleAttempt(attempt, () => lookUp(attempt));
    } catch (error) {
      console.error("No se pudo verificar el cobro:", error);
      setVerification(isSessionExpired(error) ? "expired" : "unreachable");
      return;
    }
    setVerification(null);
    // Another opening of the screen, or a reset, has settled it already.
    if (unsettled()?.id !== attempt.id) return;
    if (found) {
      recordSale(attempt, found);
    } else {
      useCartStore.getState().setCheckoutAttempt(null);
      toast.error("El cobro no se registró. Podés cobrar de nuevo.");
    }
  }, [lookUp, recordSale]);

  // A failed request: the backend's refusal, or an outcome that only a look-up can tell.
  const chargeFailed = useCallback(
    (error: unknown) => {
      if (!isRefusal(error)) {
        console.error("Cobro sin respuesta; se verifica si quedó registrado:", error);
        if (isSessionExpired(error)) toast.error(SESSION_EXPIRED_MESSAGE);
        void verifyCheckout();
        return;
      }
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
    [onStep, verifyCheckout],
  );

  // Waits for the request's end, however long it takes, and turns it into the sold state, the
  // refusal's message, or a look-up when the outcome is unknown. Another opening of the screen
  // may follow the same request: whichever sees its end first settles it.
  const follow = useCallback(
    (attempt: CheckoutAttempt, charge: Promise<DispatchOrderResult>) => {
      following.current = attempt.id;
      const overdueTimer = setTimeout(
        () => setOverdue(true),
        timerDelay(timeLimitLeft(attempt, pageClock)),
      );
      const current = () => unsettled()?.id === attempt.id;
      return charge
        .then(
          (result) => current() && recordSale(attempt, { ...result, items: addedItems(result) }),
          (error: unknown) => current() && chargeFailed(error),
        )
        .finally(() => {
          clearTimeout(overdueTimer);
          following.current = null;
          setOverdue(false);
          setIsCreatingOrder(false);
        });
    },
    [recordSale, chargeFailed],
  );

  // A screen opened on an open request (its state already says so) follows it to its end; on
  // a charge whose request has ended, it looks the sale up.
  const resumeCharge = useCallback(async () => {
    const attempt = useCartStore.getState().checkoutAttempt;
    if (!attempt || following.current === attempt.id) return;
    const charge = openCharge(attempt.id);
    await (charge ? follow(attempt, charge) : verifyCheckout());
  }, [follow, verifyCheckout]);

  useEffect(() => {
    if (!inFlight.current && useCartStore.getState().checkoutAttempt) void resumeCharge();
  }, [resumeCharge]);

  // An earlier charge of this cart that turns out recorded after all, with the sale it sent.
  const findEarlierCharge = useCallback(async () => {
    for (const attempt of useCartStore.getState().cartAttempts) {
      const found = await lookUp(attempt);
      if (found) return { attempt, found };
    }
    return null;
  }, [lookUp]);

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
    try {
      if (sale.cartAttempts.length > 0) {
        setIsCreatingOrder(true);
        let earlier;
        try {
          earlier = await findEarlierCharge();
        } catch (error) {
          console.error("No se pudo verificar un cobro anterior del carrito:", error);
          toast.error(
            isSessionExpired(error)
              ? SESSION_EXPIRED_MESSAGE
              : "No se pudo verificar si este carrito ya se cobró. Intentá de nuevo.",
          );
          return;
        }
        if (earlier) {
          recordSale(earlier.attempt, earlier.found);
          return;
        }
      }
      const context = {
        businessId,
        shopId,
        terminalId,
        operatorId,
        shiftId: useOperatorStore.getState().shiftId,
      };
      const payload = JSON.stringify(buildDispatchParams(sale, totals, context, ""));
      const id =
        sale.cartAttempts.find((attempt) => attempt.payload === payload)?.id ?? crypto.randomUUID();
      const attempt: CheckoutAttempt = {
        id,
        payload,
        sentAt: pageClock.now(),
        page: pageClock.origin(),
        sale: {
          clientName: sale.clientName,
          customerNote: sale.customerNote,
          totals,
          tender: { method: sale.paymentMethod, customPayments: sale.customPayments, tendered },
          lines,
        },
      };
      const params = buildDispatchParams(sale, totals, context, id);
      // Kept in the web view's console, so a disputed sale can be compared with what was sent.
      console.info("Orden enviada:", params);
      useCartStore.getState().setCheckoutAttempt(attempt);
      const charge = trackCharge(id, createOrder.mutateAsync(params));
      // "Procesando..." is drawn once the request is on its way, not before it leaves.
      startTransition(() => setIsCreatingOrder(true));
      await follow(attempt, charge);
    } finally {
      inFlight.current = false;
      setIsCreatingOrder(false);
    }
  }, [
    amountTendered,
    businessId,
    shopId,
    terminalId,
    operatorId,
    onStep,
    createOrder,
    recordSale,
    follow,
    findEarlierCharge,
  ]);

  return {
    isCreatingOrder,
    overdue,
    verification,
    verifyCheckout,
    processFinalCheckout,
  };
}
