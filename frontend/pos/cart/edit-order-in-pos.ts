// Reopening an order at the point of sale, shared by the order screens and the floor plan: the
// cart is emptied into editing mode for that order and the sales screen opens.
import { useNavigate } from "@tanstack/react-router";
import { useCallback } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { keepsUnsettledCharge } from "../checkout/unsettled-charge";
import { useCartStore } from "./cart-store";
import { enterOrderEditing } from "./order-edit";
import type { EditedOrder } from "./types";

const LOADING_TOAST_ID = "edit-loading";

// Entering editing mode empties the cart; lines the cashier has not sent yet are not thrown away
// without asking. A sold cart's lines are recorded already: nothing of them is lost.
function mayDiscardCart(): boolean {
  const { cart, completedOrder } = useCartStore.getState();
  if (completedOrder || Object.keys(cart).length === 0) return true;
  return window.confirm(
    "El carrito tiene artículos que se descartarán al editar esta orden. ¿Deseas continuar?",
  );
}

export function useEditOrderInPos(client: BackendClient): (order: EditedOrder) => Promise<void> {
  const navigate = useNavigate();
  return useCallback(
    async (order: EditedOrder) => {
      const verify = () => void navigate({ to: "/dashboard/pos", search: {} });
      if (keepsUnsettledCharge(verify) || !mayDiscardCart()) return;
      toast("Preparando carrito para edición...", { id: LOADING_TOAST_ID });
      try {
        await enterOrderEditing(client, order);
        toast.dismiss(LOADING_TOAST_ID);
        await navigate({ to: "/dashboard/pos", search: {} });
      } catch (failure) {
        console.error(failure);
        toast.error("Error al cargar la orden para edición", { id: LOADING_TOAST_ID });
      }
    },
    [client, navigate],
  );
}
