// Sends the sale to the backend once, however often the operator presses, and turns the
// answer into the completed order or the failure's message.
import { useQueryClient } from "@tanstack/react-query";
import { startTransition, useCallback, useRef, useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { itemKeys, shopProductKeys } from "@/data/catalog/keys";
import { useSupportedCurrencies } from "@/data/currencies/hooks";
import { getErrorMessage } from "@/data/domain";
import { useCreatePosOrder } from "@/data/orders/hooks";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useCartStore } from "../cart/cart-store";
import { toastAfterPaint } from "../toast-after-paint";
import { type CompletedOrder, completedOrderOf, customPaymentsTotal } from "./completed-order";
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
  // The cart step after an emptied cart, the success step after a charge.
  onStep(step: "cart" | "success"): void;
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
  const failureCount = useRef(0);
  const [isCreatingOrder, setIsCreatingOrder] = useState(false);
  const [completedOrder, setCompletedOrder] = useState<CompletedOrder | null>(null);

  const processFinalCheckout = useCallback(async () => {
    if (inFlight.current) return;
    const sale = useCartStore.getState();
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
    const params = buildDispatchParams(sale, totals, {
      businessId,
      shopId,
      terminalId,
      operatorId,
      shiftId: useOperatorStore.getState().shiftId,
    });
    // Kept in the web view's console, so a disputed sale can be compared with what was sent.
    console.info("Orden enviada:", params);
    inFlight.current = true;
    const charge = createOrder.mutateAsync(params);
    // "Procesando..." is drawn once the request is on its way, not before it leaves.
    startTransition(() => setIsCreatingOrder(true));
    try {
      const result = await charge;
      if (lines.some((line) => line.item.is_global || line.item.is_new_local)) {
        void queryClient.invalidateQueries({ queryKey: shopProductKeys.all });
        void queryClient.invalidateQueries({ queryKey: itemKeys.all });
      }
      setCompletedOrder(
        completedOrderOf({
          result,
          clientName: sale.clientName,
          customerNote: sale.customerNote,
          totals,
          tender: {
            method: sale.paymentMethod,
            customPayments: sale.customPayments,
            tendered,
          },
          lines,
          currencies: currencyList ?? [],
        }),
      );
      failureCount.current = 0;
      onStep("success");
      toastAfterPaint("Pago registrado exitosamente");
    } catch (error) {
      failureCount.current += 1;
      const failure = dispatchFailure(getErrorMessage(error), failureCount.current);
      if (failureCount.current >= MAX_DISPATCH_FAILURES) failureCount.current = 0;
      if (failure.clearCart) {
        useCartStore.getState().clearCart();
        onStep("cart");
      }
      toast.error(failure.message);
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
    queryClient,
    currencyList,
  ]);

  return { isCreatingOrder, completedOrder, setCompletedOrder, processFinalCheckout };
}
