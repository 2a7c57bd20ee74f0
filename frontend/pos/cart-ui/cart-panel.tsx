// The order panel at the right of the sales screen: payment mode, client and note, table and
// price list, the lines, the totals and the button that starts the charge.
import { useRouter } from "@tanstack/react-router";
import { EllipsisVertical, ReceiptText, X } from "lucide-react";
import { useState } from "react";
import { supabase } from "@/data/client";
import { useOperatorStore } from "@/data/stores/operator-store";
import { StockMovementDialog } from "@/inventory";
import { CashMovementDialog, CloseShiftDialog } from "@/shifts";
import { Button } from "@/ui/button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "@/ui/dropdown-menu";
import { Input } from "@/ui/input";
import { mergeClassNames } from "@/ui/merge-class-names";
import type { PaymentMode } from "../cart/types";
import { useCartLines, useCartTotals } from "../checkout/use-cart-totals";
import {
  AdjustmentDialog,
  ManualPaymentsDialog,
  PreviousItemsDialog,
  PriceListSelector,
  TableSelector,
} from "../after-paint";
import { formatPesos } from "@/data/domain";
import type { PosCheckout } from "../use-pos-checkout";
import { CartLineRow } from "./cart-line-row";
import type { LineActions } from "./line-controls";

const paymentModes: { mode: PaymentMode; label: string }[] = [
  { mode: "CASH", label: "Efectivo" },
  { mode: "VIRTUAL_WALLET", label: "Virtual" },
  { mode: "CUSTOM", label: "Otro" },
];

// The dialogs of the panel's menu; one at a time.
type MenuDialog = "cash" | "stock" | "adjustment" | "close-shift";

export function CartPanel({
  checkout,
  businessId,
  lineActions,
  showLines,
}: {
  checkout: PosCheckout;
  businessId: number;
  lineActions: LineActions;
  showLines: boolean;
}) {
  const { state, actions } = checkout;
  const { store } = state;
  const router = useRouter();
  const hasShift = useOperatorStore((operator) => operator.shiftId !== null);
  const [previousOpen, setPreviousOpen] = useState(false);
  const [menuDialog, setMenuDialog] = useState<MenuDialog | null>(null);
  const closeMenuDialog = (open: boolean) => !open && setMenuDialog(null);
  const isEditing = store.editingOrderId !== null;

  return (
    <div className="flex h-full flex-col">
      <div className="flex items-center gap-2 border-b p-3">
        <Button
          size="icon"
          variant="outline"
          className="rounded-full"
          aria-label="Vaciar orden"
          onClick={actions.handleClearCart}
        >
          <X />
        </Button>
        <h2 className="flex-1 text-lg font-bold">
          {isEditing ? `Actualización Orden #${String(store.editingOrderLocalId)}` : "Órden Actual"}
        </h2>
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button size="icon" variant="ghost" aria-label="Más opciones">
              <EllipsisVertical />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuItem onSelect={actions.handlePauseOrder}>Pausar orden</DropdownMenuItem>
            <DropdownMenuSeparator />
            <DropdownMenuItem disabled={!hasShift} onSelect={() => setMenuDialog("cash")}>
              Ingreso / Retiro de dinero
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={() => setMenuDialog("stock")}>
              Ingreso / Desperdicio de stock
            </DropdownMenuItem>
            <DropdownMenuItem onSelect={() => setMenuDialog("adjustment")}>
              Descuento / Recargo
            </DropdownMenuItem>
            <DropdownMenuItem disabled={!hasShift} onSelect={() => setMenuDialog("close-shift")}>
              Cierre de Caja (Arqueo)
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
      </div>
      <div className="grid grid-cols-3 gap-1 p-3">
        {paymentModes.map(({ mode, label }) => (
          <Button
            key={mode}
            size="sm"
            variant={store.paymentMethod === mode ? "default" : "outline"}
            aria-pressed={store.paymentMethod === mode}
            onClick={() => store.setPaymentMethod(mode)}
          >
            {label}
          </Button>
        ))}
      </div>
      <div className="min-h-0 flex-1 space-y-2 overflow-y-auto px-3">
        <Input
          placeholder="Cliente (Consumidor Final)"
          value={store.clientName}
          onChange={(event) => store.setClientName(event.target.value)}
        />
        <Input
          placeholder="Nota del pedido (Opcional)"
          value={store.customerNote}
          onChange={(event) => store.setCustomerNote(event.target.value)}
        />
        <TableSelector checkout={checkout} businessId={businessId} />
        <PriceListSelector checkout={checkout} businessId={businessId} />
        {showLines && (
          <>
            <div className="flex items-baseline justify-between pt-2">
              <h3 className="font-semibold">
                {isEditing ? "Nuevos productos" : "Lista de productos"}
              </h3>
              {isEditing && store.editingOrderPreviousData && (
                <button
                  type="button"
                  className="text-sm text-primary"
                  onClick={() => setPreviousOpen(true)}
                >
                  Artículos previos &gt;
                </button>
              )}
            </div>
            <CartLineList priceListId={store.selectedPriceListId} actions={lineActions} />
          </>
        )}
      </div>
      <CartTotals checkout={checkout} />
      {/* Mounted only while open: their reads (the branch's whole stock, the shift's
          currencies) are made when the operator asks for them, not with every sale. */}
      {menuDialog === "cash" && <CashMovementDialog open onOpenChange={closeMenuDialog} />}
      {menuDialog === "stock" && <StockMovementDialog open onOpenChange={closeMenuDialog} />}
      <AdjustmentDialog open={menuDialog === "adjustment"} onOpenChange={closeMenuDialog} />
      {menuDialog === "close-shift" && (
        <CloseShiftDialog
          open
          onOpenChange={closeMenuDialog}
          // The shift is gone: the guards run again and the next shift is opened here, with
          // the operator still signed in (the window stays, unlike the sidebar's close).
          onSuccess={() =>
            void router.invalidate().then(() => router.navigate({ to: "/dashboard/open-shift" }))
          }
        />
      )}
      <CustomTenderDialog checkout={checkout} />
      <PreviousItemsDialog
        open={previousOpen}
        onClose={() => setPreviousOpen(false)}
        order={store.editingOrderPreviousData}
      />
    </div>
  );
}

function CartLineList({
  priceListId,
  actions,
}: {
  priceListId: number | null;
  actions: LineActions;
}) {
  const lines = useCartLines();
  if (lines.length === 0) {
    return (
      <div className="flex flex-col items-center gap-2 py-8 text-muted-foreground">
        <ReceiptText className="size-10" />
        Agrega productos a la orden
      </div>
    );
  }
  return (
    // One column that no line's content widens, so a long name never pushes the other lines'
    // prices and buttons out of the panel either.
    <ul className="grid grid-cols-1 gap-2 pb-2" aria-label="Líneas de la orden">
      {lines.map((line) => (
        <CartLineRow key={line.cartKey} line={line} priceListId={priceListId} actions={actions} />
      ))}
    </ul>
  );
}

function CartTotals({ checkout }: { checkout: PosCheckout }) {
  const { state, actions } = checkout;
  const { store } = state;
  const totals = useCartTotals();
  const lineCount = useCartLines().length;
  const adjustment = store.adjustment;
  let checkoutButtonText = store.editingOrderId !== null ? "Actualizar Orden" : "Cobrar Orden";
  if (state.isCreatingOrder) checkoutButtonText = "Procesando...";
  const difference = Math.abs(totals.totalAmount - totals.subtotalAmount);
  return (
    <div className="space-y-1 border-t p-3">
      <div className="flex justify-between text-sm">
        <span>Subtotal</span>
        <span data-testid="subtotal">{formatPesos(totals.subtotalAmount)}</span>
      </div>
      {adjustment && (
        <div
          className={mergeClassNames(
            "flex justify-between text-sm",
            adjustment.type === "discount" ? "text-green-700" : "text-red-700",
          )}
        >
          <span>
            {adjustment.type === "discount" ? "Descuento" : "Recargo"}
            {adjustment.method === "percentage" && ` (${String(adjustment.value)}%)`}
          </span>
          <span>{`${adjustment.type === "discount" ? "-" : "+"}${formatPesos(difference)}`}</span>
        </div>
      )}
      <div className="flex justify-between text-lg font-bold">
        <span>Total</span>
        <span data-testid="total">{formatPesos(totals.totalAmount)}</span>
      </div>
      <Button
        className="w-full"
        size="lg"
        disabled={lineCount === 0 || state.isCreatingOrder}
        onClick={actions.handleInitiateCheckout}
      >
        {checkoutButtonText}
      </Button>
    </div>
  );
}

function CustomTenderDialog({ checkout }: { checkout: PosCheckout }) {
  const { state, actions } = checkout;
  const { store } = state;
  const { totalAmount } = useCartTotals();
  return (
    <ManualPaymentsDialog
      open={state.checkoutStep === "custom_tender"}
      onOpenChange={(open) => !open && actions.setCheckoutStep("cart")}
      supabase={supabase}
      totalAmount={totalAmount}
      isSubmitting={state.isCreatingOrder}
      defaultToZero
      allowPartial
      onSubmit={async (payments) => {
        store.setCustomPayments(payments);
        await actions.processFinalCheckout();
      }}
    />
  );
}
