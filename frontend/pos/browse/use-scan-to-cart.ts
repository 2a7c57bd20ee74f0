// What a scanned code does on the sales screen: one more of a plain line already in the cart,
// else the loaded product with that code, else a lookup in the shop's and the global
// catalogs, else a quick add. It is heard at every step: on a sold cart it starts the next
// order, and while the sale is being paid it adds to it, with no quick add then (a line new to
// the catalog is confirmed before the payment, which has begun).
import { useCallback, useEffect, useRef } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { searchBarcode } from "@/data/catalog/service";
import type { ShopProduct } from "@/data/catalog/types";
import { useCartStore } from "../cart/cart-store";
import { isWeighed } from "../cart/pricing";
import { toastAfterPaint } from "../toast-after-paint";
import type { CartItem } from "../cart/types";
import { type PosCheckout, saleTakesLines } from "../use-pos-checkout";

export interface ScanTarget {
  client: BackendClient;
  businessId: number;
  shopId: number;
  products: ShopProduct[];
  // The sale's payment has begun: the cash or mixed payment step, or the looks before it.
  paying: boolean;
  actions: Pick<
    PosCheckout["actions"],
    "handleAddToCart" | "handleIncrementCartItem" | "setQuickAddModal" | "handleClearCart"
  >;
}

function findPlainLine(code: string) {
  const first = Object.values(useCartStore.getState().cart).find(
    (line) => line.item.barcode === code,
  );
  if (!first) return undefined;
  const plain = !isWeighed(first.item) && (first.item.variant_groups?.length ?? 0) === 0;
  return plain ? first : undefined;
}

function addFound(actions: ScanTarget["actions"], item: CartItem): void {
  actions.handleAddToCart(item);
  toastAfterPaint(`Agregado: ${item.name}`);
}

export function useScanToCart(target: ScanTarget): (code: string) => Promise<void> {
  const latest = useRef(target);
  useEffect(() => {
    latest.current = target;
  });

  return useCallback(async (code: string) => {
    const { client, businessId, shopId, products, paying, actions } = latest.current;
    console.log("Barcode recognized:", code);
    if (useCartStore.getState().completedOrder) actions.handleClearCart();
    if (!saleTakesLines()) {
      toast.error(`Hay un cobro sin confirmar: el código ${code} no se agregó.`);
      return;
    }
    try {
      const line = findPlainLine(code);
      if (line) {
        actions.handleIncrementCartItem(line.cartKey);
        toastAfterPaint(`Agregado: ${line.item.name}`);
        return;
      }
      // A product the screen has already loaded is sold as loaded, so the lookup would only
      // confirm it: the line goes in without waiting for the backend.
      const loaded = products.find((product) => product.barcode === code);
      if (loaded) {
        addFound(actions, loaded);
        return;
      }
      let result;
      try {
        result = await searchBarcode(client, { barcode: code, businessId, shopId });
      } catch (failure) {
        console.error("Error al buscar el código de barras:", failure);
        toast.error("Error al buscar el código de barras");
        return;
      }
      if (paying && (!result || result.is_global)) {
        toast.error("Producto no encontrado");
        return;
      }
      if (!result) {
        actions.setQuickAddModal({ barcode: code });
        return;
      }
      if (result.is_global) {
        actions.setQuickAddModal({
          barcode: code,
          name: result.name,
          price: result.price ?? undefined,
          globalId: result.id,
          globalItemId: result.global_item_id || result.id,
          baseUnit: result.base_unit,
        });
        return;
      }
      const { id } = result;
      addFound(actions, products.find((product) => product.id === id) ?? (result as CartItem));
    } catch (failure) {
      console.error("Error al procesar el código:", failure);
      toast.error("Ocurrió un error al procesar el código");
    }
  }, []);
}
