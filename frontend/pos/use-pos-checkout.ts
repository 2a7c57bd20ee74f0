// The sales screen's one hook: browsing, the open product dialogs, the checkout step and the
// line operations over the cart store.
import { useCallback, useMemo, useState } from "react";
import { toast } from "@/ui/toast";
import { useShallow } from "zustand/react/shallow";
import type { BackendClient } from "@/data/client";
import { useCategories, useShopProductsInfinite } from "@/data/catalog/hooks";
import type { ShopCategoryFilter, ShopProduct } from "@/data/catalog/types";
import { centsToMoneyInput, type BaseUnit } from "@/data/domain";
import { type CartStore, useCartStore } from "./cart/cart-store";
import {
  addQuantity,
  decrementLine,
  incrementLine,
  removeLine,
  setLineNote,
  setOpenPriceLine,
} from "./cart/lines";
import { isWeighed } from "./cart/pricing";
import { cartSubtotal, computeTotals } from "./checkout/totals";
import { keepsUnsettledCharge } from "./checkout/unsettled-charge";
import { useCheckoutDispatch } from "./checkout/use-checkout-dispatch";
import type { CartItem, CartLine, PendingOrder, SelectedModifier } from "./cart/types";
import { ghostLines, linesWithoutListPrice } from "./checkout/confirmations";

// "verifying" while a charge's outcome is being found out; "success" while the cart is sold.
export type CheckoutStep = "cart" | "tender" | "custom_tender" | "verifying" | "success";
type PaymentStep = "cart" | "tender" | "custom_tender";

export interface WeightModal {
  item: CartItem;
  modifiers: SelectedModifier[];
  isEditing: boolean;
}

export interface OpenPriceModal {
  item: CartItem;
  isEditing: boolean;
  cartKey?: string;
  currentPrice?: number;
}

// A scanned code that no catalog of the shop holds, with what a global catalog knows of it.
export interface QuickAddModal {
  barcode: string;
  name?: string;
  price?: number;
  globalId?: number;
  globalItemId?: number;
  baseUnit?: BaseUnit;
}

export interface PosCheckoutArgs {
  client: BackendClient;
  businessId: number;
  shopId: number;
  terminalId: number;
  operatorId: number | null;
}

// Whether lines may be added to the cart now: not to a sold cart, nor to one whose charge is on
// its way or not yet settled (the charge must be of the lines that were sent).
export function saleTakesLines(): boolean {
  const { completedOrder, checkoutAttempt } = useCartStore.getState();
  return !completedOrder && !checkoutAttempt;
}

// Everything of the sale but its lines: the screen re-draws for a new client name or price
// list, while a new line re-draws only what shows lines and totals (see use-cart-totals.ts).
function withoutLines({ cart: _lines, ...rest }: CartStore): Omit<CartStore, "cart"> {
  return rest;
}

export function usePosCheckout(args: PosCheckoutArgs) {
  const { client, businessId, shopId } = args;
  const store = useCartStore(useShallow(withoutLines));
  const [search, setSearch] = useState("");
  const [selectedCategory, setSelectedCategory] = useState<ShopCategoryFilter>("ALL");
  const [viewPending, setViewPending] = useState(false);
  const [paymentStep, setPaymentStep] = useState<PaymentStep>("cart");
  const [amountTendered, setAmountTendered] = useState("");
  const [variantModal, setVariantModal] = useState<{ item: CartItem } | null>(null);
  const [weightModal, setWeightModal] = useState<WeightModal | null>(null);
  const [openPriceModal, setOpenPriceModal] = useState<OpenPriceModal | null>(null);
  const [quickAddModal, setQuickAddModal] = useState<QuickAddModal | null>(null);
  const [ghostItemsConfirmation, setGhostItemsConfirmation] = useState<CartLine[] | null>(null);
  const [missingPriceListConfirmation, setMissingPriceListConfirmation] = useState<
    CartLine[] | null
  >(null);
  const dispatch = useCheckoutDispatch({
    ...args,
    amountTendered,
    onStep: setPaymentStep,
  });
  const { processFinalCheckout, verifyCheckout, decide } = dispatch;
  // The sold state and an unsettled charge are kept with the cart, so they hold over leaving
  // the screen and over a restart, whatever step the screen was at.
  let checkoutStep: CheckoutStep = paymentStep;
  if (store.completedOrder) checkoutStep = "success";
  else if (store.checkoutAttempt && (dispatch.verification || dispatch.pastLimit)) {
    checkoutStep = "verifying";
  }

  const productsQuery = useShopProductsInfinite(client, shopId, selectedCategory, search);
  const categoriesQuery = useCategories(client, businessId);
  const products = useMemo<ShopProduct[]>(
    () => productsQuery.data?.pages.flatMap((page) => page.items) ?? [],
    [productsQuery.data],
  );

  const setCart = useCartStore((state) => state.setCart);
  const priceListId = () => useCartStore.getState().selectedPriceListId;

  const handleAddToCartWithModifiers = useCallback(
    (item: CartItem, modifiers: SelectedModifier[]) => {
      setVariantModal(null);
      if (isWeighed(item)) {
        setWeightModal({ item, modifiers, isEditing: false });
        return;
      }
      setCart((cart) => addQuantity(cart, item, 1, modifiers, priceListId()));
    },
    [setCart],
  );

  const handleAddToCartWithQuantity = useCallback(
    (item: CartItem, quantity: number, modifiers: SelectedModifier[] = [], replace = false) => {
      setCart((cart) => addQuantity(cart, item, quantity, modifiers, priceListId(), replace));
      setWeightModal(null);
    },
    [setCart],
  );

  const handleConfirmOpenPrice = useCallback(
    (item: CartItem, priceCents: number, isEditing: boolean, cartKey?: string) => {
      const key = isEditing && cartKey ? cartKey : crypto.randomUUID();
      setCart((cart) => setOpenPriceLine(cart, item, priceCents, key));
      setOpenPriceModal(null);
    },
    [setCart],
  );

  const handleAddToCart = useCallback(
    (item: CartItem) => {
      if (!saleTakesLines()) return;
      if (item.allow_open_price) {
        setOpenPriceModal({ item, isEditing: false });
      } else if ((item.variant_groups?.length ?? 0) > 0) {
        setVariantModal({ item });
      } else if (isWeighed(item)) {
        setWeightModal({ item, modifiers: [], isEditing: false });
      } else {
        handleAddToCartWithModifiers(item, []);
      }
    },
    [handleAddToCartWithModifiers],
  );

  const handleIncrementCartItem = useCallback(
    (cartKey: string) => setCart((cart) => incrementLine(cart, cartKey)),
    [setCart],
  );
  const handleDecrementCartItem = useCallback(
    (cartKey: string) => setCart((cart) => decrementLine(cart, cartKey)),
    [setCart],
  );
  const handleRemoveFromCart = useCallback(
    (cartKey: string) => setCart((cart) => removeLine(cart, cartKey)),
    [setCart],
  );
  const handleUpdateNote = useCallback(
    (cartKey: string, note: string) => setCart((cart) => setLineNote(cart, cartKey, note)),
    [setCart],
  );

  const resetScreen = useCallback(() => {
    useCartStore.getState().clearCart();
    setAmountTendered("");
    setPaymentStep("cart");
    setVariantModal(null);
    setWeightModal(null);
  }, []);

  const mayReplaceCart = useCallback(
    () => !keepsUnsettledCharge(() => void verifyCheckout()),
    [verifyCheckout],
  );

  const handleClearCart = useCallback(() => {
    if (mayReplaceCart()) resetScreen();
  }, [mayReplaceCart, resetScreen]);

  const proceedToPayment = useCallback(() => {
    const { cart, adjustment, paymentMethod } = useCartStore.getState();
    if (paymentMethod === "CASH") {
      setAmountTendered(
        centsToMoneyInput(computeTotals(cartSubtotal(cart), adjustment).totalAmount),
      );
      setPaymentStep("tender");
    } else if (paymentMethod === "CUSTOM") {
      setPaymentStep("custom_tender");
    } else {
      void processFinalCheckout();
    }
  }, [processFinalCheckout]);

  // Lines without a price in the chosen list are charged at their base price, once the
  // operator has seen them.
  const proceedAfterListCheck = useCallback(() => {
    const { cart, selectedPriceListId } = useCartStore.getState();
    const missing = linesWithoutListPrice(Object.values(cart), selectedPriceListId);
    if (missing.length > 0) {
      setMissingPriceListConfirmation(missing);
      return;
    }
    proceedToPayment();
  }, [proceedToPayment]);

  const handleInitiateCheckout = useCallback(() => {
    const { cart, completedOrder, checkoutAttempt } = useCartStore.getState();
    const lines = Object.values(cart);
    if (lines.length === 0 || completedOrder || checkoutAttempt) return;
    const ghosts = ghostLines(lines);
    if (ghosts.length > 0) {
      setGhostItemsConfirmation(ghosts);
      return;
    }
    proceedAfterListCheck();
  }, [proceedAfterListCheck]);

  const handleConfirmGhostItems = useCallback(() => {
    setGhostItemsConfirmation(null);
    proceedAfterListCheck();
  }, [proceedAfterListCheck]);

  const handleConfirmMissingPriceList = useCallback(() => {
    setMissingPriceListConfirmation(null);
    proceedToPayment();
  }, [proceedToPayment]);

  const handlePauseOrder = useCallback(() => {
    const { cart, clientName, customerNote, adjustment, saleAttempt, addPendingOrder } =
      useCartStore.getState();
    if (Object.keys(cart).length === 0 || !mayReplaceCart()) return;
    addPendingOrder({
      id: Math.random().toString(36).slice(2, 9),
      clientName: clientName || "Cliente sin nombre",
      customerNote: customerNote || "",
      cart: { ...cart },
      adjustment,
      timestamp: new Date().toISOString(),
      saleAttempt,
    });
    toast("⏸️ Orden pausada y guardada.");
    resetScreen();
  }, [mayReplaceCart, resetScreen]);

  const handleResumeOrder = useCallback(
    (order: PendingOrder) => {
      if (!mayReplaceCart()) return;
      resetScreen();
      useCartStore.getState().resumePendingOrder(order);
      setViewPending(false);
    },
    [mayReplaceCart, resetScreen],
  );

  const handleDeletePendingOrder = useCallback((id: string) => {
    useCartStore.getState().removePendingOrder(id);
    toast.error("Orden en espera eliminada");
  }, []);

  return {
    state: {
      categories: categoriesQuery.data ?? [],
      products,
      filteredProducts: products,
      productsRead: productsQuery,
      hasNextPage: productsQuery.hasNextPage,
      isFetchingNextPage: productsQuery.isFetchingNextPage,
      search,
      selectedCategory,
      viewPending,
      checkoutStep,
      amountTendered,
      completedOrder: store.completedOrder,
      isCreatingOrder: dispatch.isCreatingOrder,
      verification: dispatch.verification,
      pastLimit: dispatch.pastLimit,
      store,
      variantModal,
      weightModal,
      openPriceModal,
      quickAddModal,
      ghostItemsConfirmation,
      missingPriceListConfirmation,
    },
    actions: {
      fetchNextPage: productsQuery.fetchNextPage,
      setViewPending,
      setCheckoutStep: setPaymentStep,
      setAmountTendered,
      setSearch,
      setSelectedCategory,
      handleAddToCart,
      handleAddToCartWithModifiers,
      handleAddToCartWithQuantity,
      handleConfirmOpenPrice,
      handleIncrementCartItem,
      handleDecrementCartItem,
      handleRemoveFromCart,
      handleUpdateNote,
      handleClearCart,
      handlePauseOrder,
      handleResumeOrder,
      handleDeletePendingOrder,
      handleInitiateCheckout,
      processFinalCheckout,
      verifyCheckout,
      decide,
      setVariantModal,
      setWeightModal,
      setOpenPriceModal,
      setQuickAddModal,
      setGhostItemsConfirmation,
      handleConfirmGhostItems,
      setMissingPriceListConfirmation,
      handleConfirmMissingPriceList,
    },
  };
}

export type PosCheckout = ReturnType<typeof usePosCheckout>;
