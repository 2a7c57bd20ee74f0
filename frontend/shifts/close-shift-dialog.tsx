// "Cierre de Caja — Arqueo Ciego": the operator types the cash found in the drawer per currency
// without seeing what the system expects, and the backend closes the shift and works out the
// differences. What follows a successful close is the caller's: the window-close guard and the
// sidebar end the program, the sales screen goes on to open the next shift.
import { useQueryClient } from "@tanstack/react-query";
import { Eye, EyeOff, LoaderCircle } from "lucide-react";
import { useState, type FormEvent } from "react";
import { toast } from "@/ui/toast";
import { supabase } from "@/data/client";
import { getErrorMessage } from "@/data/domain";
import type { SupportedCurrency } from "@/data/domain";
import { useActiveShift, useCloseShift, useShiftActiveCurrencies } from "@/data/shifts/hooks";
import { shiftKeys } from "@/data/shifts/keys";
import type { CountedBalance } from "@/data/shifts/types";
import { OvertakenWriteError } from "@/data/write-once";
import { useOperatorStore, type CurrentOperator } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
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
import { MoneyInput } from "@/ui/money-input";
import { ShiftWriteStatus } from "./shift-write-status";
import { readTypedMoney, typedMoneyError } from "./typed-money";

export interface CloseShiftDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  onSuccess?(): void;
  // Who counts, when not the signed-in operator: on a locked terminal, the operator whose PIN
  // the window-close guard asked for.
  operator?: CurrentOperator;
  // What follows a close ends the program (the window goes): said on the way out of a shift
  // closed elsewhere, which follows as a close does.
  endsProgram?: boolean;
}

// Only digits and separators can be typed. A second decimal comma is kept and refused under
// the field rather than dropped: the amounts may be masked, and a silently misread amount
// would record a wrong count.
export function countedText(typed: string): string {
  return typed.replace(/[^\d.,]/g, "");
}

type CountResult = { ok: true; balances: CountedBalance[] } | { ok: false; currency: string };

// Untouched fields count as 0; the first unreadable amount stops the whole count.
export function countedBalances(
  currencies: readonly SupportedCurrency[],
  typed: Readonly<Record<string, string>>,
): CountResult {
  const balances: CountedBalance[] = [];
  for (const currency of currencies) {
    const amount = readTypedMoney(typed[String(currency.id)] || "0");
    if (!amount.ok) return { ok: false, currency: currency.name };
    balances.push({ currency_id: currency.id, counted_amount: amount.cents });
  }
  return { ok: true, balances };
}

export const CLOSED_ELSEWHERE =
  "La caja ya fue cerrada desde otro lugar: tu conteo no quedó registrado.";

// What a failed close says (one whose outcome is unknown is shown on the dialog instead).
// "Intentá de nuevo" once: not after a reason that says it already (no connection, an
// unreadable answer).
export function closeFailureToast(failure: unknown): { title: string; description: string } {
  const description = getErrorMessage(failure);
  const saysRetry = /intent[áa] (de nuevo|nuevamente)/i.test(description);
  const title = saysRetry
    ? "Error al cerrar la caja."
    : "Error al cerrar la caja. Intentá de nuevo.";
  return { title, description };
}

export function CloseShiftDialog({
  open,
  onOpenChange,
  onSuccess,
  operator: countingOperator,
  endsProgram = false,
}: CloseShiftDialogProps) {
  const terminalId = useTerminalStore((state) => state.terminalData?.id);
  const storeShiftId = useOperatorStore((state) => state.shiftId);
  const signedIn = useOperatorStore((state) => state.currentOperator);
  const operator = countingOperator ?? signedIn;
  const { data: activeShift } = useActiveShift(supabase, terminalId);
  // The shift closed from elsewhere with another count: the count stays on screen, to be
  // noted, and cannot be sent. Its currencies stay those of that shift, which is no longer the
  // terminal's open one.
  const [closedElsewhere, setClosedElsewhere] = useState<number | null>(null);
  const shiftId = closedElsewhere ?? storeShiftId ?? activeShift?.id ?? null;
  const currencies = useShiftActiveCurrencies(supabase, shiftId);
  const closeShift = useCloseShift(supabase);
  const queryClient = useQueryClient();
  const [typed, setTyped] = useState<Record<string, string>>({});
  const [amountsHidden, setAmountsHidden] = useState(false);
  const write = useWriteInDoubt();

  const list = currencies.data ?? [];

  function reset() {
    setTyped({});
    setAmountsHidden(false);
    setClosedElsewhere(null);
    write.clearDoubt();
  }

  // Held only while the close is within its time limit: past it, or in doubt, the operator may
  // go (the close stays in doubt, and closing again looks for it first). A shift closed
  // elsewhere is closed all the same: once its count has been noted and the dialog goes, what
  // follows a close follows.
  function changeOpen(next: boolean) {
    if (next) return onOpenChange(true);
    if (!write.canLeave) return;
    write.leave();
    const closed = closedElsewhere !== null;
    reset();
    onOpenChange(false);
    if (closed) onSuccess?.();
  }

  // The shift is closed by a close whose answer never came (elsewhere, or said recorded): the
  // terminal's open shift is read again, as after a close.
  function shiftGone() {
    useOperatorStore.getState().setShiftId(null);
    void queryClient.invalidateQueries({ queryKey: shiftKeys.openShifts });
  }

  // What follows a close, once it is done.
  function finish() {
    reset();
    onOpenChange(false);
    onSuccess?.();
  }

  async function submit() {
    if (closedElsewhere !== null) return;
    if (shiftId === null) {
      toast.error("No hay turno activo para cerrar.");
      return;
    }
    const count = countedBalances(list, typed);
    if (!count.ok) {
      toast.error(`Ingresá el efectivo contado para ${count.currency} (puede ser 0).`);
      return;
    }
    try {
      await closeShift.mutateAsync({
        shiftId,
        countedBalances: count.balances,
        operatorId: operator?.id ?? null,
      });
    } catch (failure) {
      console.error("Error al cerrar la caja:", failure);
      if (failure instanceof OvertakenWriteError) {
        write.clearDoubt();
        setClosedElsewhere(shiftId);
        setAmountsHidden(false);
        shiftGone();
        toast.error(CLOSED_ELSEWHERE);
        return;
      }
      if (write.holdDoubt(failure)) return;
      const { title, description } = closeFailureToast(failure);
      toast.error(title, { description });
      return;
    }
    useOperatorStore.getState().setShiftId(null);
    toast.success("Caja cerrada. ¡Buen trabajo!");
    // Closed late, after the operator went on: told, and nothing else follows.
    if (!write.isLeft()) finish();
  }

  const send = () => void write.submit(submit);

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent className="sm:max-w-md">
        <form
          onSubmit={(event: FormEvent) => {
            event.preventDefault();
            send();
          }}
          className="grid gap-4"
        >
          <DialogHeader>
            <DialogTitle>Cierre de Caja — Arqueo Ciego</DialogTitle>
            <DialogDescription>
              El operador <strong>{operator?.name}</strong> aún tiene su turno activo.
            </DialogDescription>
            <p className="text-sm text-muted-foreground">
              Ingresa el total de efectivo contado en caja SIN ver el total del sistema (Arqueo
              Ciego).
            </p>
          </DialogHeader>
          {closedElsewhere !== null && (
            <p role="alert" className="text-sm font-medium text-destructive">
              {CLOSED_ELSEWHERE}
            </p>
          )}
          <div className="grid max-h-[50vh] gap-4 overflow-y-auto py-1">
            {currencies.isError ? (
              <CurrenciesFailed onRetry={() => void currencies.refetch()} />
            ) : currencies.isSuccess && list.length === 0 ? (
              <p className="text-sm text-muted-foreground">
                No hay divisas registradas en este turno.
              </p>
            ) : (
              list.map((currency) => (
                <CountField
                  key={currency.id}
                  currency={currency}
                  text={typed[String(currency.id)] ?? ""}
                  onChange={(text) =>
                    setTyped((current) => ({ ...current, [String(currency.id)]: text }))
                  }
                  hidden={amountsHidden}
                  onToggleHidden={() => setAmountsHidden((hidden) => !hidden)}
                  readOnly={closedElsewhere !== null}
                />
              ))
            )}
          </div>
          <ShiftWriteStatus
            write={write}
            onRecorded={() => {
              shiftGone();
              finish();
            }}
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
              {closedElsewhere !== null && endsProgram ? "Salir del sistema" : "Cancelar"}
            </Button>
            <Button
              type="submit"
              disabled={write.busy || closedElsewhere !== null || list.length === 0}
            >
              {write.busy ? (
                <>
                  <LoaderCircle className="animate-spin" />
                  {write.phase === "unanswered" ? "Verificando..." : "Cerrando..."}
                </>
              ) : (
                "Cerrar y Salir"
              )}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}

function CurrenciesFailed({ onRetry }: { onRetry(): void }) {
  return (
    <div role="alert" className="grid gap-2 text-sm text-destructive">
      <p>
        No se pudieron cargar las divisas del turno. Revisá la conexión y reintentá para poder
        cerrar la caja.
      </p>
      <Button type="button" variant="outline" size="sm" className="w-fit" onClick={onRetry}>
        Reintentar
      </Button>
    </div>
  );
}

interface CountFieldProps {
  currency: SupportedCurrency;
  text: string;
  onChange(text: string): void;
  hidden: boolean;
  onToggleHidden(): void;
  readOnly: boolean;
}

function CountField({
  currency,
  text,
  onChange,
  hidden,
  onToggleHidden,
  readOnly,
}: CountFieldProps) {
  const id = `counted-${currency.id}`;
  return (
    <div className="grid gap-1.5">
      <Label htmlFor={id}>Efectivo contado ({currency.name})</Label>
      <MoneyInput
        id={id}
        withPesoSign
        placeholder="0,00"
        value={text}
        onValueChange={(typed) => onChange(countedText(typed))}
        error={typedMoneyError(text)}
        masked={hidden}
        readOnly={readOnly}
        end={
          <Button
            type="button"
            variant="ghost"
            size="icon"
            className="size-7"
            aria-label={hidden ? "Mostrar monto" : "Ocultar monto"}
            onClick={onToggleHidden}
          >
            {hidden ? <Eye /> : <EyeOff />}
          </Button>
        }
      />
    </div>
  );
}
