// The cash step: the total, what the customer hands over (with the likely notes one press
// away), the change, and the button that charges.
import { X } from "lucide-react";
import { centsToMoneyInput, formatPesos, parseMoneyInput } from "@/data/domain";
import { Button } from "@/ui/button";
import { MoneyInput } from "@/ui/money-input";
import type { PosCheckout } from "../use-pos-checkout";
import { readTendered, tenderSuggestions } from "./tender";
import { useCartLines, useCartTotals } from "./use-cart-totals";

export function CashTenderPanel({ checkout }: { checkout: PosCheckout }) {
  const { state, actions } = checkout;
  const total = useCartTotals().totalAmount;
  const lineCount = useCartLines().length;
  const tendered = readTendered(state.amountTendered);
  const read = parseMoneyInput(state.amountTendered);
  const covers = tendered !== null && tendered >= total;
  const canCharge = covers && lineCount > 0 && !state.isCreatingOrder;

  return (
    <div className="flex h-full flex-col gap-4 p-4">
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
      <Button
        className="mt-auto w-full"
        size="lg"
        disabled={!canCharge}
        onClick={() => void actions.processFinalCheckout()}
      >
        {state.isCreatingOrder ? "Procesando..." : "Confirmar Cobro"}
      </Button>
    </div>
  );
}
