// Who closes the shift of a locked terminal: closing its window during an open shift asks
// for an operator's PIN before the blind count, so that nobody closes the drawer without
// being known. The PIN is only checked: nobody is signed in, and the terminal stays locked.
import { useMutation } from "@tanstack/react-query";
import { LoaderCircle } from "lucide-react";
import { useState, type FormEvent } from "react";
import { supabase } from "@/data/client";
import { getErrorMessage } from "@/data/domain";
import { loginOperator } from "@/data/operator/service";
import type { CurrentOperator } from "@/data/stores/operator-store";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";

const PIN_LENGTH = 4;

export interface CloseShiftPinDialogProps {
  onOpenChange(open: boolean): void;
  onVerified(operator: CurrentOperator): void;
}

export function CloseShiftPinDialog({ onOpenChange, onVerified }: CloseShiftPinDialogProps) {
  const [pin, setPin] = useState("");
  const check = useMutation({
    mutationFn: (typed: string) => loginOperator(supabase, typed),
    onSuccess: (result) => onVerified(result.operator),
    onError: () => setPin(""),
  });
  const complete = pin.length === PIN_LENGTH;

  function submit(event: FormEvent) {
    event.preventDefault();
    if (complete && !check.isPending) check.mutate(pin);
  }

  return (
    <Dialog open onOpenChange={(next) => !check.isPending && onOpenChange(next)}>
      <DialogContent className="sm:max-w-sm">
        <form onSubmit={submit} className="grid gap-4">
          <DialogHeader>
            <DialogTitle>Cierre de Caja — Arqueo Ciego</DialogTitle>
            <DialogDescription>
              La caja está bloqueada. Ingresá el PIN de un operador para contar el efectivo y cerrar
              el turno.
            </DialogDescription>
          </DialogHeader>
          <div className="grid gap-1.5">
            <Label htmlFor="close-shift-pin">PIN del operador</Label>
            <Input
              id="close-shift-pin"
              type="password"
              inputMode="numeric"
              autoComplete="off"
              autoFocus
              maxLength={PIN_LENGTH}
              value={pin}
              disabled={check.isPending}
              onChange={(event) => setPin(event.target.value.replace(/\D/g, ""))}
            />
            {check.isError && (
              <p role="alert" className="text-sm text-destructive">
                {getErrorMessage(check.error)}
              </p>
            )}
          </div>
          <DialogFooter>
            <Button
              type="button"
              variant="outline"
              disabled={check.isPending}
              onClick={() => onOpenChange(false)}
            >
              Cancelar
            </Button>
            <Button type="submit" disabled={!complete || check.isPending}>
              {check.isPending ? (
                <>
                  <LoaderCircle className="animate-spin" />
                  Verificando...
                </>
              ) : (
                "Continuar"
              )}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
