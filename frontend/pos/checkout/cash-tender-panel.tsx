// The cash step: the total, what the customer hands over (with the likely notes one press
// away), the change, and the button that charges.
import { X } from "lucide-react";
import { centsToMoneyInput, formatPesos, parseMoneyInput } from "@/data/domain";
import { useBlockedReason } from "@/ui/blocked-reason";
import { Button } from "@/ui/button";
import { MoneyInput } from "@/ui/money-input";
import { scanReadsFields } from "@/ui/use-barcode-scanner";
import type { PosCheckout } from "../use-pos-checkout";
import { readTendered, tenderSuggestions } from "./tender";
import { useCartLines, useCartTotals } from "./use-cart-totals";

// The parts of the checkout the cash step uses.
export interface CashTenderCheckout {
  state: Pick<PosCheckout["state"], "amountTendered" | "isCreatingOrder">;
  actions: Pick<
    PosCheckout["actions"],
    "setCheckoutStep" | "setAmountTendered" | "processFinalCheckout"
  >;
}

// Why "Confirmar Cobro" can't be pressed for the cash typed, or null. Text that is not an
// amount is explained beside the field instead.
function shortReason(tendered: number | null, total: number): string | null {
  if (tendered === null || tendered >= total) return null;
  return `El efectivo no cubre el total: faltan ${formatPesos(total - tendered)}.`;
}

export function CashTenderPanel({ checkout }: { checkout: CashTenderCheckout }) {
  const { state, actions } = checkout;
  const total = useCartTotals().totalAmount;
  const lineCount = useCartLines().length;
  const tendered = readTendered(state.amountTendered);
  const read = parseMoneyInput(state.amountTendered);
  const covers = tendered !== null && tendered >= total;
  const canCharge = covers && lineCount > 0 && !state.isCreatingOrder;
  const blocked = useBlockedReason(shortReason(tendered, total));

  return (
    <div className="flex h-full flex-col gap-4 p-4" {...scanReadsFields}>
      <div className="flex items-center gap-2">
        <Button
          size="icon"
          variant="ghost"
          aria-label="Volver"
          onClick={() => actions.setCheckoutStep("cart")}
        >
          <X />
        </Button>
        <h2 className="text-lg font-bold">Cobro en Efectivo</h2>
      </div>
      <div className="text-center">
        <p className="text-sm text-muted-foreground">Total a cobrar</p>
        <p className="text-4xl font-bold" data-testid="tender-total">
          {formatPesos(total)}
        </p>
      </div>
      <label className="grid gap-2">
        <span className="font-medium">¿Con cuánto abona el cliente?</span>
        <MoneyInput
          value={state.amountTendered}
          onValueChange={actions.setAmountTendered}
          error={read.ok ? null : read.error}
          placeholder="Ej: 5000"
          withPesoSign
          autoFocus
          onFocus={(event) => event.currentTarget.select()}
          onKeyDown={(event) => {
            if (event.key === "Enter" && canCharge) void actions.processFinalCheckout();
          }}
        />
      </label>
      <div className="grid grid-cols-3 gap-2">
        {tenderSuggestions(total).map((amount) => (
          <Button
            key={amount}
            variant={tendered === amount ? "default" : "outline"}
            onClick={() => actions.setAmountTendered(centsToMoneyInput(amount))}
          >
            {formatPesos(amount)}
          </Button>
        ))}
      </div>
      {covers && (
        <div className="rounded-md bg-green-50 p-3 text-center text-green-800">
          <p className="text-sm">Vuelto a entregar</p>
          <p className="text-2xl font-bold" data-testid="change">
            {formatPesos(tendered - total)}
          </p>
        </div>
      )}
      <div className="mt-auto grid gap-2">
        {blocked.note}
        <Button
          className="w-full"
          size="lg"
          disabled={!canCharge}
          onClick={() => void actions.processFinalCheckout()}
          {...blocked.buttonProps}
        >
          {state.isCreatingOrder ? "Procesando..." : "Confirmar Cobro"}
        </Button>
      </div>
    </div>
  );
}
