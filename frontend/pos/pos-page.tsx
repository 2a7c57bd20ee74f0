// The sales screen: products on the left, the order on the right, and the dialogs that turn a
// chosen product into a cart line.
import { useSearch } from "@tanstack/react-router";
import { type ComponentProps, useEffect, useMemo, useState } from "react";
import { supabase } from "@/data/client";
import { usePriceLists } from "@/data/catalog/hooks";
import { useOperatorStore } from "@/data/stores/operator-store";
import { type TerminalData, useTerminalStore } from "@/data/stores/terminal-store";
import { Card } from "@/ui/card";
import { mergeClassNames } from "@/ui/merge-class-names";
import { toast } from "@/ui/toast";
import { useBarcodeScanner } from "@/ui/use-barcode-scanner";
import { PosHeaderBar } from "./browse/pos-header-bar";
import { ProductGrid } from "./browse/product-grid";
import { useScanToCart } from "./browse/use-scan-to-cart";
import { useCartStore } from "./cart/cart-store";
import { CartPanel } from "./cart-ui/cart-panel";
import { CartView } from "./cart-ui/cart-view";
import { CashTenderPanel } from "./checkout/cash-tender-panel";
import { CheckoutSuccess } from "./checkout/checkout-success";
import { CheckoutVerification } from "./checkout/checkout-verification";
import { useCartLines } from "./checkout/use-cart-totals";
import type { LineActions } from "./cart-ui/line-controls";
import {
  GhostItemsDialog,
  MissingPriceListDialog,
  ModifierConfigurator,
  OpenPriceDialog,
  PreviousItemsDialog,
  ProductSearchDialog,
  QuickAddDialog,
  WeightKeypad,
} from "./after-paint";
import { PendingOrdersView } from "./pending-orders-view";
import { usePosCheckout } from "./use-pos-checkout";
import { useViewMode } from "./view-mode";

// The cards' light shadow, drawn without blur: the same 1 px shade under the bottom edge.
const SHARP_SHADOW = "shadow-[0_1px_0_0_rgb(0_0_0/0.08)]";

// While the screen was opened for a table (the floor plan does that), the sale stays on it.
function useHeldTable(tableId: number | undefined) {
  const selectedTableId = useCartStore((state) => state.selectedTableId);
  useEffect(() => {
    if (tableId !== undefined && selectedTableId !== tableId) {
      useCartStore.getState().setSelectedTableId(tableId);
    }
  }, [tableId, selectedTableId]);
}

// A stored sale that had to be repaired when it was read is told once, where the sale is shown.
function useStoredSaleNotice() {
  useEffect(() => {
    const { storedSaleNotice, dismissStoredSaleNotice } = useCartStore.getState();
    if (!storedSaleNotice) return;
    toast.warning(storedSaleNotice);
    dismissStoredSaleNotice();
  }, []);
}

// The "Solo Carrito" view of the cart in the store, which it follows on its own.
function StoreCartView(props: Omit<ComponentProps<typeof CartView>, "lines">) {
  return <CartView lines={useCartLines()} {...props} />;
}

function SalesScreen({ terminal, tableId }: { terminal: TerminalData; tableId?: number }) {
  const operatorId = useOperatorStore((state) => state.currentOperator?.id ?? null);
  const checkout = usePosCheckout({
    client: supabase,
    businessId: terminal.businessId,
    shopId: terminal.shopId,
    terminalId: terminal.id,
    operatorId,
  });
  const { state, actions } = checkout;
  const viewMode = useViewMode();
  const priceLists = usePriceLists(supabase, terminal.businessId);
  const [searchOpen, setSearchOpen] = useState(false);
  const [previousOpen, setPreviousOpen] = useState(false);
  useHeldTable(tableId);
  useStoredSaleNotice();

  const handleScan = useScanToCart({
    client: supabase,
    businessId: terminal.businessId,
    shopId: terminal.shopId,
    products: state.products,
    paying:
      state.checkoutStep === "tender" ||
      state.checkoutStep === "custom_tender" ||
      state.ghostItemsConfirmation !== null ||
      state.missingPriceListConfirmation !== null,
    actions,
  });
  // Heard at every step, so a scan is never typed into a payment's field nor lost on the
  // success screen.
  useBarcodeScanner({ onScan: (code) => void handleScan(code), enabled: true });

  const { handleClearCart } = actions;
  useEffect(() => {
    window.addEventListener("pos-clear-cart", handleClearCart);
    return () => window.removeEventListener("pos-clear-cart", handleClearCart);
  }, [handleClearCart]);

  const { setWeightModal, setOpenPriceModal } = actions;
  const lineActions = useMemo<LineActions>(
    () => ({
      onIncrement: actions.handleIncrementCartItem,
      onDecrement: actions.handleDecrementCartItem,
      onRemove: actions.handleRemoveFromCart,
      onUpdateNote: actions.handleUpdateNote,
      onEditWeight: (line) =>
        setWeightModal({ item: line.item, modifiers: line.selectedModifiers, isEditing: true }),
      onEditOpenPrice: (line) =>
        setOpenPriceModal({
          item: line.item,
          isEditing: true,
          cartKey: line.cartKey,
          currentPrice: line.unitPrice,
        }),
    }),
    [
      actions.handleIncrementCartItem,
      actions.handleDecrementCartItem,
      actions.handleRemoveFromCart,
      actions.handleUpdateNote,
      setWeightModal,
      setOpenPriceModal,
    ],
  );

  const { store } = state;
  const listName =
    priceLists.data?.find((list) => list.id === store.selectedPriceListId)?.name ?? "";
  const isEditing = store.editingOrderId !== null;
  const browsing = state.checkoutStep === "cart";
  const weightModal = state.weightModal;

  let leftContent;
  if (state.viewPending) {
    leftContent = (
      <PendingOrdersView
        orders={store.pendingOrders}
        onResume={actions.handleResumeOrder}
        onDelete={actions.handleDeletePendingOrder}
      />
    );
  } else if (viewMode === "cart") {
    leftContent = (
      <StoreCartView
        priceListId={store.selectedPriceListId}
        actions={lineActions}
        isEditing={isEditing}
        onShowPrevious={
          isEditing && store.editingOrderPreviousData ? () => setPreviousOpen(true) : null
        }
      />
    );
  } else {
    leftContent = (
      <ProductGrid
        categories={state.categories}
        selectedCategory={state.selectedCategory}
        onSelectCategory={actions.setSelectedCategory}
        read={state.productsRead}
        products={state.filteredProducts}
        mode={viewMode}
        onAdd={actions.handleAddToCart}
        hasNextPage={state.hasNextPage}
        isFetchingNextPage={state.isFetchingNextPage}
        fetchNextPage={actions.fetchNextPage}
      />
    );
  }

  let rightContent;
  if (state.checkoutStep === "tender") {
    rightContent = <CashTenderPanel checkout={checkout} />;
  } else if (state.checkoutStep === "verifying") {
    rightContent = <CheckoutVerification checkout={checkout} />;
  } else if (state.checkoutStep === "success" && state.completedOrder) {
    rightContent = (
      <CheckoutSuccess checkout={checkout} order={state.completedOrder} terminal={terminal} />
    );
  } else {
    rightContent = (
      <CartPanel
        checkout={checkout}
        businessId={terminal.businessId}
        lineActions={lineActions}
        showLines={viewMode !== "cart"}
      />
    );
  }

  // Each panel is positioned, so it paints as a layer of its own, and its shadow is a sharp
  // line in place of the cards' blurred one. The program's window draws in software, where a
  // blurred shadow is worked out again over all of a repainted area that reaches the panel's
  // edge: several times the cost of the new cart line itself, on every scan.
  return (
    <div className="flex h-[calc(100vh-6rem)] min-h-0 gap-4">
      <h1 className="sr-only">Punto de Venta</h1>
      <Card
        className={mergeClassNames(
          `relative flex min-w-0 flex-1 flex-col gap-0 overflow-hidden p-0 ${SHARP_SHADOW}`,
          !browsing && "pointer-events-none opacity-50",
        )}
      >
        <PosHeaderBar
          search={state.search}
          onSearchChange={actions.setSearch}
          onSearchFocus={() => setSearchOpen(true)}
          viewPending={state.viewPending}
          onTogglePending={() => actions.setViewPending(!state.viewPending)}
          pendingCount={store.pendingOrders.length}
        />
        {leftContent}
      </Card>
      <Card className={`relative w-80 shrink-0 gap-0 overflow-hidden p-0 xl:w-96 ${SHARP_SHADOW}`}>
        {rightContent}
      </Card>
      <ProductSearchDialog
        open={searchOpen}
        onClose={() => setSearchOpen(false)}
        onSelect={actions.handleAddToCart}
        businessId={terminal.businessId}
        shopId={terminal.shopId}
      />
      <ModifierConfigurator
        item={state.variantModal?.item ?? null}
        onConfirm={actions.handleAddToCartWithModifiers}
        onClose={() => actions.setVariantModal(null)}
      />
      <WeightKeypad
        open={weightModal !== null}
        item={weightModal?.item ?? null}
        onClose={() => setWeightModal(null)}
        onConfirm={(quantity) =>
          weightModal &&
          actions.handleAddToCartWithQuantity(
            weightModal.item,
            quantity,
            weightModal.modifiers,
            weightModal.isEditing,
          )
        }
      />
      <OpenPriceDialog
        modal={state.openPriceModal}
        onClose={() => setOpenPriceModal(null)}
        onConfirm={actions.handleConfirmOpenPrice}
      />
      {state.quickAddModal && (
        <QuickAddDialog
          pending={state.quickAddModal}
          onOpenChange={(open) => !open && actions.setQuickAddModal(null)}
          onAdd={actions.handleAddToCart}
        />
      )}
      <PreviousItemsDialog
        open={previousOpen}
        onClose={() => setPreviousOpen(false)}
        order={store.editingOrderPreviousData}
      />
      <GhostItemsDialog
        lines={state.ghostItemsConfirmation}
        onClose={() => actions.setGhostItemsConfirmation(null)}
        isSubmitting={state.isCreatingOrder}
        onConfirm={actions.handleConfirmGhostItems}
        setCart={store.setCart}
      />
      <MissingPriceListDialog
        lines={state.missingPriceListConfirmation}
        listName={listName}
        onClose={() => actions.setMissingPriceListConfirmation(null)}
        isSubmitting={state.isCreatingOrder}
        onConfirm={actions.handleConfirmMissingPriceList}
      />
    </div>
  );
}

export function PosPage() {
  const terminal = useTerminalStore((state) => state.terminalData);
  const { tableId } = useSearch({ strict: false }) as { tableId?: number };
  if (!terminal) return <p className="p-8 text-center">Cargando negocio...</p>;
  return <SalesScreen terminal={terminal} tableId={tableId} />;
}
