// "Movimiento de Dinero": money put into or taken out of this terminal's drawer during the
// open shift, recorded from the sales screen without leaving it.
import { LoaderCircle } from "lucide-react";
import { useState, type FormEvent } from "react";
import { toast } from "@/ui/toast";
import { supabase } from "@/data/client";
import { CashMovementType, DEFAULT_CURRENCY_ID } from "@/data/domain";
import { useSupportedCurrencies } from "@/data/currencies/hooks";
import { useCreateCashMovement } from "@/data/shifts/hooks";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useWriteInDoubt } from "@/data/use-write-in-doubt";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { Label } from "@/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import {
  CashAmountField,
  CashMovementTypeField,
  ConceptField,
  movementName,
  MovementStripe,
  readCashMovementEntry,
} from "./cash-movement-fields";
import { ShiftWriteStatus } from "./shift-write-status";

export interface CashMovementDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
}

export function CashMovementDialog({ open, onOpenChange }: CashMovementDialogProps) {
  const shiftId = useOperatorStore((state) => state.shiftId);
  const operatorId = useOperatorStore((state) => state.currentOperator?.id ?? null);
  // A failed read leaves the list empty; the drawer's own currency stays chosen.
  const currencies = useSupportedCurrencies(supabase);
  const createMovement = useCreateCashMovement(supabase);
  const [type, setType] = useState<CashMovementType>(CashMovementType.PAY_IN);
  const [currencyId, setCurrencyId] = useState(String(DEFAULT_CURRENCY_ID));
  const [amount, setAmount] = useState("");
  const [concept, setConcept] = useState("");
  const write = useWriteInDoubt();

  function reset() {
    setType(CashMovementType.PAY_IN);
    setCurrencyId(String(DEFAULT_CURRENCY_ID));
    setAmount("");
    setConcept("");
    write.clearDoubt();
  }

  // Held only while the movement is within its time limit: past it, or in doubt, the cashier
  // may go (the movement stays in doubt, and sending it again looks for it first).
  function changeOpen(next: boolean) {
    if (next) return onOpenChange(true);
    if (!write.canLeave) return;
    write.leave();
    reset();
    onOpenChange(false);
  }

  function done() {
    reset();
    onOpenChange(false);
  }

  async function submit() {
    if (shiftId === null || operatorId === null) {
      toast.error("No hay turno activo.");
      return;
    }
    const entry = readCashMovementEntry(amount, concept);
    if (!entry.ok) {
      toast.error(entry.error);
      return;
    }
    try {
      await createMovement.mutateAsync({
        shiftId,
        operatorId,
        type,
        amount: entry.cents,
        currencyId: Number(currencyId),
        concept: entry.concept,
      });
    } catch (failure) {
      console.error("Error al registrar el movimiento de dinero:", failure);
      // A movement that may be recorded stays on the form, to be looked for again or decided.
      if (!write.holdDoubt(failure)) {
        toast.error("Error al registrar el movimiento. Intentá de nuevo.");
      }
      return;
    }
    toast.success(`${movementName(type)} registrado correctamente.`);
    if (!write.isLeft()) done();
  }

  const send = () => void write.submit(submit);

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent className="overflow-hidden p-0 sm:max-w-md">
        <MovementStripe type={type} />
        <form
          onSubmit={(event: FormEvent) => {
            event.preventDefault();
            send();
          }}
          className="grid gap-4 px-6 pb-6"
        >
          <DialogHeader>
            <DialogTitle>Movimiento de Dinero</DialogTitle>
            <DialogDescription className="sr-only">
              Ingreso o retiro de dinero de la caja del turno abierto
            </DialogDescription>
          </DialogHeader>
          <CashMovementTypeField
            id="pos-movement-type"
            value={type}
            onChange={setType}
            labels={{ PAY_IN: "Ingreso de dinero", PAY_OUT: "Retiro de dinero" }}
          />
          <div className="grid gap-1.5">
            <Label htmlFor="pos-movement-currency">Moneda</Label>
            <Select value={currencyId} onValueChange={setCurrencyId}>
              <SelectTrigger id="pos-movement-currency">
                <SelectValue />
              </SelectTrigger>
              <SelectContent>
                {(currencies.data ?? []).map((currency) => (
                  <SelectItem key={currency.id} value={String(currency.id)}>
                    {currency.name}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </div>
          <CashAmountField id="pos-movement-amount" value={amount} onChange={setAmount} />
          <ConceptField
            id="pos-movement-concept"
            label="Nota / Motivo"
            placeholder="Ej: Pago a proveedor, Cambio fondo..."
            value={concept}
            onChange={setConcept}
          />
          <ShiftWriteStatus
            write={write}
            onRecorded={done}
            onSendAgain={send}
            check={{ shiftId, onFollow: () => changeOpen(false) }}
          />
          <DialogFooter>
            <Button
              type="button"
              variant="outline"
              disabled={!write.canLeave}
              onClick={() => changeOpen(false)}
            >
              Cancelar
            </Button>
            <Button type="submit" disabled={write.busy}>
              {write.busy ? (
                <>
                  <LoaderCircle className="animate-spin" />
                  {write.phase === "unanswered" ? "Verificando..." : "Registrando..."}
                </>
              ) : (
                `Confirmar ${movementName(type)}`
              )}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
