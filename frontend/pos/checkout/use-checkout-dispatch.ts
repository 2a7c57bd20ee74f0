// Sends the sale to the backend once, however often the operator presses, and turns the
// answer into the sold state or the refusal's message. An answer that never comes or is lost
// is not taken for either: the order the charge would have recorded is looked up first.
import { useQueryClient } from "@tanstack/react-query";
import { startTransition, useCallback, useEffect, useRef, useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { itemKeys, shopProductKeys } from "@/data/catalog/keys";
import { useSupportedCurrencies } from "@/data/currencies/hooks";
import { getErrorMessage } from "@/data/domain";
import { useCreatePosOrder } from "@/data/orders/hooks";
import { findOrderOfCheckoutAttempt } from "@/data/orders/service";
import type { DispatchOrderResult } from "@/data/orders/types";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useCartStore } from "../cart/cart-store";
import { toastAfterPaint } from "../toast-after-paint";
import {
  type CheckoutAttempt,
  isRefusal,
  settleAttempt,
  withinTimeLimit,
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

// While a charge's outcome is being found out, or could not be for want of a connection.
type Verification = "checking" | "unreachable";

// The items the charge added: an order added to already held the lines it was opened with.
function addedItems(found: DispatchOrderResult): DispatchOrderResult["items"] {
  const previous = useCartStore.getState().editingOrderPreviousData;
  const held = new Set((previous?.items ?? []).map((item) => item.id));
  return found.items.filter((item) => !held.has(item.id));
}

export function useCheckoutDispatch(args: CheckoutDispatchArgs) {
  const { client, businessId, shopId, terminalId, operatorId, amountTendered, onStep } = args;
  const queryClient = useQueryClient();
  const createOrder = useCreatePosOrder(client);
  const currencies = useSupportedCurrencies(client);
  const currencyList = currencies.data;
  // Set before the request leaves and read synchronously, so a second press in the same
  // tick (double click, Enter and click) finds it set; React state would not be yet.
  const inFlight = useRef(false);
  // Refusals by the backend in a row; a failure to reach it is not one.
  const refusalCount = useRef(0);
  const [isCreatingOrder, setIsCreatingOrder] = useState(false);
  // A charge left over from before this screen opened (a reload during the request, or an
  // answer that was lost) is looked up before anything else.
  const [verification, setVerification] = useState<Verification | null>(() =>
    useCartStore.getState().checkoutAttempt ? "checking" : null,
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
    const attempt = useCartStore.getState().checkoutAttempt;
    if (!attempt) {
      setVerification(null);
      return;
    }
    setVerification("checking");
    let found: DispatchOrderResult | null;
    try {
      found = await settleAttempt(attempt, () =>
        findOrderOfCheckoutAttempt(client, businessId, attempt.id),
      );
    } catch (error) {
      console.error("No se pudo verificar el cobro:", error);
      setVerification("unreachable");
      return;
    }
    setVerification(null);
    // Another opening of the screen, or a reset, has settled it already.
    if (useCartStore.getState().checkoutAttempt?.id !== attempt.id) return;
    if (found) {
      recordSale(attempt, { ...found, items: addedItems(found) });
    } else {
      useCartStore.getState().setCheckoutAttempt(null);
      toast.error("El cobro no se registró. Podés cobrar de nuevo.");
    }
  }, [client, businessId, recordSale]);

  useEffect(() => {
    if (!inFlight.current && useCartStore.getState().checkoutAttempt) void verifyCheckout();
  }, [verifyCheckout]);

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
    const attempt: CheckoutAttempt = {
      id: crypto.randomUUID(),
      sentAt: Date.now(),
      sale: {
        clientName: sale.clientName,
        customerNote: sale.customerNote,
        totals,
        tender: { method: sale.paymentMethod, customPayments: sale.customPayments, tendered },
        lines,
      },
    };
    const params = buildDispatchParams(
      sale,
      totals,
      { businessId, shopId, terminalId, operatorId, shiftId: useOperatorStore.getState().shiftId },
      attempt.id,
    );
    // Kept in the web view's console, so a disputed sale can be compared with what was sent.
    console.info("Orden enviada:", params);
    inFlight.current = true;
    useCartStore.getState().setCheckoutAttempt(attempt);
    const charge = withinTimeLimit(createOrder.mutateAsync(params));
    // "Procesando..." is drawn once the request is on its way, not before it leaves.
    startTransition(() => setIsCreatingOrder(true));
    try {
      recordSale(attempt, await charge);
    } catch (error) {
      if (isRefusal(error)) {
        useCartStore.getState().setCheckoutAttempt(null);
        refusalCount.current += 1;
        const failure = dispatchFailure(getErrorMessage(error), refusalCount.current);
        if (refusalCount.current >= MAX_DISPATCH_FAILURES) refusalCount.current = 0;
        if (failure.clearCart) {
          useCartStore.getState().clearCart();
          onStep("cart");
        }
        toast.error(failure.message);
      } else {
        console.error("Cobro sin respuesta; se verifica si quedó registrado:", error);
        void verifyCheckout();
      }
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
    verifyCheckout,
  ]);

  return {
    isCreatingOrder,
    verification,
    verifyCheckout,
    processFinalCheckout,
  };
}
