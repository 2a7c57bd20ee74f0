// The first screen of an unpaired terminal: the 6-digit code made in the web administration
// panel pairs it with one terminal record of a branch.
import { createFormHook, createFormHookContexts } from "@tanstack/react-form";
import { LoaderCircle } from "lucide-react";
import { z } from "zod/mini";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import { Input } from "@/ui/input";
import { usePairTerminal } from "./session-hooks";

export const pairingCodeSchema = z
  .string()
  .check(
    z.length(6, "El PIN debe tener exactamente 6 dígitos"),
    z.regex(/^\d+$/, "El PIN solo puede contener números"),
  );

const pairingFormSchema = z.object({ pin: pairingCodeSchema });

// This screen's own form hook, apart from the application's: it exists before anything else
// of the front end is reachable.
const { fieldContext, formContext } = createFormHookContexts();
const { useAppForm } = createFormHook({
  fieldContext,
  formContext,
  fieldComponents: { Input },
  formComponents: { Button },
});

// The schema runs on change and on submit, so one fault may be reported by both.
function messagesOf(errors: readonly unknown[]): string[] {
  const messages = errors.map((error) =>
    typeof error === "object" && error !== null && "message" in error
      ? String(error.message)
      : String(error),
  );
  return [...new Set(messages)];
}

export function PairingScreen() {
  const pair = usePairTerminal();
  const form = useAppForm({
    defaultValues: { pin: "" },
    validators: { onChange: pairingFormSchema, onSubmit: pairingFormSchema },
    onSubmit: ({ value }) => pair.mutate(value.pin),
  });

  return (
    <div className="flex min-h-screen items-center justify-center bg-muted p-4">
      <Card className="w-full max-w-sm">
        <CardHeader className="text-center">
          <CardTitle className="text-3xl font-bold">Vincular Caja</CardTitle>
          <CardDescription>
            Ingresa el código PIN de 6 dígitos generado en tu panel administrativo.
          </CardDescription>
        </CardHeader>
        <CardContent>
          <form
            className="flex flex-col gap-4"
            onSubmit={(event) => {
              event.preventDefault();
              void form.handleSubmit();
            }}
          >
            {pair.error && (
              <div
                role="alert"
                className="rounded-md border border-red-200 bg-red-50 p-3 text-center text-sm text-red-600"
              >
                {pair.error.message}
              </div>
            )}
            <form.AppField name="pin">
              {(field) => (
                <div className="flex flex-col gap-2">
                  <label htmlFor={field.name} className="sr-only">
                    Código PIN
                  </label>
                  <field.Input
                    id={field.name}
                    name={field.name}
                    value={field.state.value}
                    onBlur={field.handleBlur}
                    onChange={(event) => field.handleChange(event.target.value.replace(/\D/g, ""))}
                    placeholder="--- ---"
                    maxLength={6}
                    autoComplete="off"
                    autoFocus
                    disabled={pair.isPending}
                    className="h-16 text-center text-3xl font-bold tracking-[0.5em]"
                  />
                  <form.Subscribe selector={(state) => state.submissionAttempts > 0}>
                    {(attempted) =>
                      attempted &&
                      messagesOf(field.state.meta.errors).map((message) => (
                        <p key={message} className="text-center text-sm text-red-500">
                          {message}
                        </p>
                      ))
                    }
                  </form.Subscribe>
                </div>
              )}
            </form.AppField>
            <form.Subscribe selector={(state) => state.canSubmit}>
              {(canSubmit) => (
                <form.Button type="submit" size="lg" disabled={!canSubmit || pair.isPending}>
                  {pair.isPending ? (
                    <>
                      <LoaderCircle className="animate-spin" />
                      Verificando Nube...
                    </>
                  ) : (
                    "Activar Dispositivo"
                  )}
                </form.Button>
              )}
            </form.Subscribe>
          </form>
        </CardContent>
      </Card>
    </div>
  );
}
