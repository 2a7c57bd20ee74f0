// "Descuento / Recargo": the order-level discount or surcharge, by percentage or fixed amount.
import { useState } from "react";
import { toast } from "@/ui/toast";
import { centsToMoneyInput, quantityToInput } from "@/data/domain";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogTitle } from "@/ui/dialog";
import { mergeClassNames } from "@/ui/merge-class-names";
import { MoneyInput } from "@/ui/money-input";
import { scanReadsFields } from "@/ui/use-barcode-scanner";
import { useCartStore } from "../cart/cart-store";
import type { PriceAdjustment } from "../cart/types";
import { adjustmentValueError, readAdjustment } from "./adjustment";

type Kind = PriceAdjustment["type"];
type Method = PriceAdjustment["method"];

function Choice<T extends string>({
  label,
  options,
  value,
  onChange,
}: {
  label: string;
  options: { value: T; label: string }[];
  value: T;
  onChange: (value: T) => void;
}) {
  return (
    <div className="grid gap-1" role="group" aria-label={label}>
      <span className="text-sm font-medium">{label}</span>
      <div className="grid grid-cols-2 gap-2">
        {options.map((option) => (
          <Button
            key={option.value}
            type="button"
            variant={value === option.value ? "default" : "outline"}
            aria-pressed={value === option.value}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </Button>
        ))}
      </div>
    </div>
  );
}

function AdjustmentForm({ onClose }: { onClose: () => void }) {
  const adjustment = useCartStore((state) => state.adjustment);
  const setAdjustment = useCartStore((state) => state.setAdjustment);
  const [kind, setKind] = useState<Kind>(adjustment?.type ?? "discount");
  const [method, setMethod] = useState<Method>(adjustment?.method ?? "percentage");
  const [text, setText] = useState(() => {
    if (!adjustment) return "";
    return adjustment.method === "fixed"
      ? centsToMoneyInput(adjustment.value)
      : quantityToInput(adjustment.value);
  });
  const kindName = kind === "discount" ? "Descuento" : "Recargo";

  const apply = () => {
    const read = readAdjustment(kind, method, text);
    if (!read.ok) {
      toast.error(read.error);
      return;
    }
    setAdjustment(read.adjustment);
    toast.success(`${kindName} aplicado correctamente.`);
    onClose();
  };

  return (
    <form
      className="grid gap-4"
      {...scanReadsFields}
      onSubmit={(event) => {
        event.preventDefault();
        apply();
      }}
    >
      <div
        className={mergeClassNames(
          "h-1 rounded",
          kind === "discount" ? "bg-green-600" : "bg-red-600",
        )}
      />
      <Choice
        label="Tipo de ajuste"
        value={kind}
        onChange={setKind}
        options={[
          { value: "discount", label: "Descuento" },
          { value: "surcharge", label: "Recargo" },
        ]}
      />
      <Choice
        label="Forma de aplicación"
        value={method}
        onChange={setMethod}
        options={[
          { value: "percentage", label: "Porcentaje (%)" },
          { value: "fixed", label: "Monto Fijo ($)" },
        ]}
      />
      <label className="grid gap-1">
        <span className="text-sm font-medium">Valor</span>
        <MoneyInput
          aria-label="Valor"
          autoFocus
          placeholder={method === "percentage" ? "Ej: 10" : "Ej: 1500"}
          value={text}
          onValueChange={setText}
          error={adjustmentValueError(method, text)}
        />
      </label>
      {kind === "surcharge" && (
        <p className="text-sm text-muted-foreground">
          <strong>Nota:</strong> El recargo se repartirá proporcionalmente entre los productos en el
          ticket impreso.
        </p>
      )}
      <DialogFooter>
        {adjustment ? (
          <Button
            type="button"
            variant="outline"
            onClick={() => {
              setAdjustment(null);
              toast.success("Ajuste eliminado correctamente.");
              onClose();
            }}
          >
            Eliminar
          </Button>
        ) : (
          <Button type="button" variant="outline" onClick={onClose}>
            Cancelar
          </Button>
        )}
        <Button type="submit">{`Aplicar ${kindName}`}</Button>
      </DialogFooter>
    </form>
  );
}

// The form lives only while the dialog is open, so closing it in any way forgets the fields.
export function AdjustmentDialog({
  open,
  onOpenChange,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-w-sm">
        <DialogTitle>Descuento / Recargo</DialogTitle>
        <DialogDescription className="sr-only">
          Descuento o recargo sobre el total de la orden
        </DialogDescription>
        {open && <AdjustmentForm onClose={() => onOpenChange(false)} />}
      </DialogContent>
    </Dialog>
  );
}
