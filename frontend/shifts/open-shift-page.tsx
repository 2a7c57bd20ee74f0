// "Apertura de Caja": the operator declares the cash in the drawer at the start of a shift, in
// pesos and optionally in further currencies, and goes on to the point of sale.
import { useNavigate } from "@tanstack/react-router";
import { LoaderCircle, Plus, X } from "lucide-react";
import { useState, type FormEvent } from "react";
import { toast } from "@/ui/toast";
import { supabase } from "@/data/client";
import { useSupportedCurrencies } from "@/data/currencies/hooks";
import { currencyDisplayName, formatCurrency, type SupportedCurrency } from "@/data/domain";
import { useCreateShift } from "@/data/shifts/hooks";
import type { OpenedShift, OpenShiftRequest } from "@/data/shifts/types";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useWriteInDoubt } from "@/data/use-write-in-doubt";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@/ui/dropdown-menu";
import { Label } from "@/ui/label";
import { MoneyInput } from "@/ui/money-input";
import { ShiftWriteStatus } from "./shift-write-status";
import { readTypedMoney, typedMoneyError } from "./typed-money";

const PESOS = "ARS";

type Balances = OpenShiftRequest["openingBalances"];
type BalancesResult = { ok: true; balances: Balances } | { ok: false; currency: string };

// One opening balance per selected currency, in selection order; an empty field is 0.
export function openingBalances(
  selected: readonly SupportedCurrency[],
  typed: Readonly<Record<string, string>>,
): BalancesResult {
  const balances: Balances = [];
  for (const currency of selected) {
    const amount = readTypedMoney(typed[String(currency.id)] || "0");
    if (!amount.ok) return { ok: false, currency: currency.name };
    balances.push({ currency_id: currency.id, amount: amount.cents });
  }
  return { ok: true, balances };
}

// The typed amounts that read as money, by ascending currency id, for the operator to check.
export function confirmationLines(
  selected: readonly SupportedCurrency[],
  typed: Readonly<Record<string, string>>,
): string[] {
  return [...selected]
    .sort((a, b) => a.id - b.id)
    .flatMap((currency) => {
      const text = typed[String(currency.id)] ?? "";
      const amount = text.trim() === "" ? null : readTypedMoney(text);
      return amount?.ok ? [`${currency.name} ${formatCurrency(amount.cents, 2)}`] : [];
    })
    .map((line, index) => (index === 0 ? line : `+ ${line}`));
}

const todayFormat = new Intl.DateTimeFormat("es-AR", {
  day: "2-digit",
  month: "short",
  year: "numeric",
});

export function OpenShiftPage() {
  const navigate = useNavigate();
  return <OpenShiftForm onShiftOpened={() => void navigate({ to: "/dashboard/pos" })} />;
}

export function OpenShiftForm({ onShiftOpened }: { onShiftOpened(): void }) {
  const terminal = useTerminalStore((state) => state.terminalData);
  const operator = useOperatorStore((state) => state.currentOperator);
  const { data: currencies = [] } = useSupportedCurrencies(supabase);
  const createShift = useCreateShift(supabase);
  const [typed, setTyped] = useState<Record<string, string>>({});
  // Null until the operator changes the selection: then it starts from pesos, or from the
  // first currency when the backend has no pesos.
  const [chosenIds, setChosenIds] = useState<number[] | null>(null);
  const write = useWriteInDoubt();

  const initialId = (currencies.find((currency) => currency.name === PESOS) ?? currencies[0])?.id;
  const selectedIds = chosenIds ?? (initialId === undefined ? [] : [initialId]);
  const selected = selectedIds.flatMap((id) => currencies.filter((currency) => currency.id === id));
  const unselected = currencies.filter((currency) => !selectedIds.includes(currency.id));
  const lines = confirmationLines(selected, typed);

  function setText(id: number, text: string) {
    setTyped((current) => ({ ...current, [String(id)]: text }));
  }

  function add(id: number) {
    setChosenIds([...selectedIds, id]);
  }

  function remove(id: number) {
    setChosenIds(selectedIds.filter((selectedId) => selectedId !== id));
    setTyped(({ [String(id)]: _forgotten, ...rest }) => rest);
  }

  async function submit() {
    if (!terminal?.id || !operator?.id) return;
    const result = openingBalances(selected, typed);
    if (!result.ok) {
      toast.error(`Ingresá un monto válido para ${result.currency} (puede ser 0).`);
      return;
    }
    const pesos = result.balances.find(
      (balance) => selected.find((currency) => currency.id === balance.currency_id)?.name === PESOS,
    );
    let shift: OpenedShift;
    try {
      // A shift open on the terminal (another window's, or a lost opening's found since) is
      // taken over instead of opening a second, and goes on only with its fund recorded.
      shift = await createShift.mutateAsync({
        terminalId: terminal.id,
        operatorId: operator.id,
        openingCash: pesos?.amount ?? 0,
        openingBalances: result.balances,
      });
    } catch (failure) {
      console.error("Error al abrir la caja:", failure);
      // An opening or a fund that may be recorded stays on the page, to be looked for again or
      // decided.
      if (!write.holdDoubt(failure)) toast.error("No se pudo abrir la caja. Intentá de nuevo.");
      return;
    }
    useOperatorStore.getState().setShiftId(shift.id);
    if (shift.takenOver) {
      toast.info(`Esta caja ya tenía un turno abierto (#${shift.id}); se continúa con ese turno.`);
    } else {
      toast.success("¡Caja abierta exitosamente!");
    }
    // Opened late, after the operator went elsewhere: told, and the operator stays there.
    if (!write.isLeft()) onShiftOpened();
  }

  const send = () => void write.submit(submit);

  return (
    <div className="mx-auto grid max-w-5xl gap-6 p-4 lg:grid-cols-[1fr_18rem]">
      <form
        onSubmit={(event: FormEvent) => {
          event.preventDefault();
          send();
        }}
        className="grid content-start gap-6"
      >
        <div>
          <h1 className="text-2xl font-bold">Apertura de Caja</h1>
          <p className="text-muted-foreground">
            Inicia un nuevo turno para comenzar a registrar ventas en la terminal{" "}
            <span className="font-semibold text-primary">{terminal?.name}</span>.
          </p>
        </div>
        <Card>
          <CardHeader>
            <CardTitle>Fondo de Caja Inicial</CardTitle>
            <CardDescription>
              Declaración del efectivo disponible para cambio al inicio del turno.
            </CardDescription>
          </CardHeader>
          <CardContent className="grid gap-4">
            {selected.map((currency) => (
              <OpeningField
                key={currency.id}
                currency={currency}
                text={typed[String(currency.id)] ?? ""}
                onChange={(text) => setText(currency.id, text)}
                onRemove={currency.name === PESOS ? undefined : () => remove(currency.id)}
              />
            ))}
            {unselected.length > 0 && (
              <DropdownMenu>
                <DropdownMenuTrigger asChild>
                  <Button type="button" variant="outline" className="w-fit">
                    <Plus />
                    Agregar otra divisa
                  </Button>
                </DropdownMenuTrigger>
                <DropdownMenuContent align="start">
                  {unselected.map((currency) => (
                    <DropdownMenuItem key={currency.id} onSelect={() => add(currency.id)}>
                      Fondo en {currencyDisplayName(currency.name)}
                    </DropdownMenuItem>
                  ))}
                </DropdownMenuContent>
              </DropdownMenu>
            )}
            {lines.length > 0 && (
              <div className="rounded-md bg-muted p-3 text-sm" aria-label="Confirmación">
                <p className="font-medium">Confirmación:</p>
                {lines.map((line) => (
                  <p key={line}>{line}</p>
                ))}
              </div>
            )}
            <p className="text-sm text-muted-foreground">
              <span className="font-semibold">Nota Importante</span>: Si no tienes efectivo inicial,
              ingresá <strong>0.00</strong> para continuar.
            </p>
            {/* Said recorded, the opening goes on: the sales screen takes the terminal's open
                shift, or sends the operator back here when there is none. */}
            <ShiftWriteStatus
              write={write}
              onRecorded={onShiftOpened}
              onSendAgain={send}
              check={{ shiftId: null }}
            />
            <Button type="submit" size="lg" disabled={write.busy}>
              {write.busy ? (
                <>
                  <LoaderCircle className="animate-spin" />
                  {write.phase === "unanswered" ? "Verificando..." : "Procesando Apertura..."}
                </>
              ) : (
                "Confirmar y Abrir Caja"
              )}
            </Button>
          </CardContent>
        </Card>
      </form>
      <Card className="h-fit">
        <CardHeader>
          <CardTitle>Resumen del Turno</CardTitle>
        </CardHeader>
        <CardContent>
          <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-2 text-sm">
            <dt className="text-muted-foreground">Operador</dt>
            <dd>{operator?.name}</dd>
            <dt className="text-muted-foreground">Terminal ID</dt>
            <dd>{terminal?.name}</dd>
            <dt className="text-muted-foreground">Fecha</dt>
            <dd>{todayFormat.format(new Date())}</dd>
            <dt className="text-muted-foreground">Estado</dt>
            <dd>
              <Badge variant="secondary">Pendiente</Badge>
            </dd>
          </dl>
        </CardContent>
      </Card>
    </div>
  );
}

interface OpeningFieldProps {
  currency: SupportedCurrency;
  text: string;
  onChange(text: string): void;
  onRemove?: () => void;
}

function OpeningField({ currency, text, onChange, onRemove }: OpeningFieldProps) {
  const id = `opening-${currency.id}`;
  const name = currencyDisplayName(currency.name);
  return (
    <div className="grid gap-1.5">
      <div className="flex items-center gap-2">
        <Label htmlFor={id}>Monto en Efectivo ({name})</Label>
        {currency.name === PESOS && <Badge variant="outline">Requerido</Badge>}
        {onRemove && (
          <Button
            type="button"
            variant="ghost"
            size="icon"
            className="ml-auto size-7"
            aria-label={`Quitar ${name}`}
            onClick={onRemove}
          >
            <X />
          </Button>
        )}
      </div>
      <MoneyInput
        id={id}
        withPesoSign
        className="h-12 text-lg"
        placeholder="0.00"
        autoFocus={currency.name === PESOS}
        value={text}
        onValueChange={onChange}
        error={typedMoneyError(text)}
      />
    </div>
  );
}
