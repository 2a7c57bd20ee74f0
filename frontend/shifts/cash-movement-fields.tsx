// What the two cash-movement dialogs (the cash-management screen's and the sales screen's)
// have in common: the stripe of the movement's direction, the type, amount and concept
// fields, and the check of what was typed before anything is sent.
import { CashMovementType } from "@/data/domain";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { mergeClassNames } from "@/ui/merge-class-names";
import { MoneyInput } from "@/ui/money-input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { readTypedMoney, typedMoneyError } from "./typed-money";

export type CashMovementEntry =
  { ok: true; cents: number; concept: string } | { ok: false; error: string };

// The amount first, then the concept, as the operator fills them in.
export function readCashMovementEntry(amount: string, concept: string): CashMovementEntry {
  const money = readTypedMoney(amount);
  if (!money.ok || money.cents <= 0) return { ok: false, error: "Ingresá un monto mayor a cero." };
  if (concept.trim() === "") {
    return { ok: false, error: "Ingresá un concepto para el movimiento." };
  }
  return { ok: true, cents: money.cents, concept: concept.trim() };
}

export function movementName(type: CashMovementType): string {
  return type === CashMovementType.PAY_IN ? "Ingreso" : "Retiro";
}

// Green while money comes in, red while it goes out.
export function MovementStripe({ type }: { type: CashMovementType }) {
  return (
    <div
      className={mergeClassNames(
        "h-2",
        type === CashMovementType.PAY_IN ? "bg-green-600" : "bg-red-600",
      )}
    />
  );
}

export function CashMovementTypeField({
  id,
  value,
  onChange,
  labels,
}: {
  id: string;
  value: CashMovementType;
  onChange(type: CashMovementType): void;
  labels: Record<CashMovementType, string>;
}) {
  return (
    <div className="grid gap-1.5">
      <Label htmlFor={id}>Tipo de movimiento</Label>
      <Select value={value} onValueChange={(next) => onChange(next as CashMovementType)}>
        <SelectTrigger id={id}>
          <SelectValue />
        </SelectTrigger>
        <SelectContent>
          <SelectItem value={CashMovementType.PAY_IN}>{labels.PAY_IN}</SelectItem>
          <SelectItem value={CashMovementType.PAY_OUT}>{labels.PAY_OUT}</SelectItem>
        </SelectContent>
      </Select>
    </div>
  );
}

export function CashAmountField({
  id,
  value,
  onChange,
}: {
  id: string;
  value: string;
  onChange(text: string): void;
}) {
  return (
    <div className="grid gap-1.5">
      <Label htmlFor={id}>Monto</Label>
      <MoneyInput
        id={id}
        withPesoSign
        placeholder="0,00"
        value={value}
        onValueChange={onChange}
        error={typedMoneyError(value)}
      />
    </div>
  );
}

export function ConceptField({
  id,
  label,
  placeholder,
  value,
  onChange,
}: {
  id: string;
  label: string;
  placeholder: string;
  value: string;
  onChange(text: string): void;
}) {
  return (
    <div className="grid gap-1.5">
      <Label htmlFor={id}>{label}</Label>
      <Input
        id={id}
        placeholder={placeholder}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}
