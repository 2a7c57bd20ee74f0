// The PIN pad: an operator unlocks the paired terminal with a 4-digit PIN typed on the
// on-screen keys; the fourth digit signs in at once.
import { Delete, LoaderCircle, Unplug } from "lucide-react";
import { useState } from "react";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import { mergeClassNames } from "@/ui/merge-class-names";
import { useOperatorLogin, useUnpairTerminal } from "./session-hooks";

const PIN_LENGTH = 4;
const DIGIT_KEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "9"];
const UNPAIR_CONFIRMATION =
  "¿Estás seguro de desvincular esta caja del sistema? Tendrás que generar un nuevo código desde el panel web para volver a usarla.";

export function OperatorLoginScreen() {
  const terminalName = useTerminalStore((state) => state.terminalData?.name);
  const [pin, setPin] = useState("");
  const login = useOperatorLogin();
  const unpair = useUnpairTerminal();
  const busy = login.isPending || unpair.isPending;

  function typeDigit(digit: string) {
    if (busy || pin.length >= PIN_LENGTH) return;
    const typed = pin + digit;
    setPin(typed);
    if (typed.length === PIN_LENGTH) login.mutate(typed, { onError: () => setPin("") });
  }

  function confirmUnpair() {
    if (window.confirm(UNPAIR_CONFIRMATION)) unpair.mutate();
  }

  return (
    <div className="relative flex min-h-screen items-center justify-center bg-muted p-4">
      <Button
        variant="ghost"
        className="absolute top-4 right-4"
        disabled={busy}
        onClick={confirmUnpair}
      >
        {unpair.isPending ? <LoaderCircle className="animate-spin" /> : <Unplug />}
        Desvincular Caja
      </Button>
      <Card className="w-full max-w-sm">
        <CardHeader className="text-center">
          <CardTitle className="text-2xl">
            Iniciar sesion en {terminalName || "Punto de Venta"}
          </CardTitle>
          <CardDescription>Ingresa tu PIN de operador para desbloquear</CardDescription>
        </CardHeader>
        <CardContent className="flex flex-col gap-6">
          <div className="flex justify-center gap-4" aria-label={`${pin.length} de 4 dígitos`}>
            {Array.from({ length: PIN_LENGTH }, (_, index) => (
              <span
                key={index}
                data-testid="pin-dot"
                data-filled={index < pin.length}
                className={mergeClassNames(
                  "size-4 rounded-full border-2",
                  index < pin.length ? "border-primary bg-primary" : "border-gray-300",
                )}
              />
            ))}
          </div>
          {/* The message's place is kept while there is none, so the keys never move under a
              finger that is about to tap the next digit. */}
          <div data-testid="pin-message" className="flex h-16 items-center justify-center">
            {login.error && !login.isPending && (
              <div
                role="alert"
                className="line-clamp-2 w-full rounded-md border border-red-200 bg-red-50 px-3 py-2 text-center text-sm text-red-600"
              >
                {login.error.message}
              </div>
            )}
          </div>
          <div className="grid grid-cols-3 gap-3">
            {DIGIT_KEYS.map((digit) => (
              <Button
                key={digit}
                variant="outline"
                className="h-16 text-2xl"
                disabled={busy}
                onClick={() => typeDigit(digit)}
              >
                {digit}
              </Button>
            ))}
            <Button
              variant="outline"
              className="col-start-2 h-16 text-2xl"
              disabled={busy}
              onClick={() => typeDigit("0")}
            >
              0
            </Button>
            <Button
              variant="ghost"
              className="h-16"
              aria-label="Borrar"
              disabled={busy || pin === ""}
              onClick={() => setPin(pin.slice(0, -1))}
            >
              <Delete className="size-6" />
            </Button>
          </div>
          {login.isPending && (
            <p className="flex items-center justify-center gap-2 text-sm text-muted-foreground">
              <LoaderCircle className="size-4 animate-spin" />
              Verificando credenciales...
            </p>
          )}
        </CardContent>
      </Card>
    </div>
  );
}
