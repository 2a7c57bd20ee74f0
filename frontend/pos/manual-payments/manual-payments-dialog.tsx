// "Pagos Manuales": an amount split into payments of several methods and currencies, used by
// the mixed payment of the sales screen and by the completion of an order.
import { Plus, Trash2 } from "lucide-react";
import { type FormEvent, type ReactNode, useId, useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { useSupportedCurrencies } from "@/data/currencies/hooks";
import { centsToMoneyInput, formatCurrency, getErrorMessage } from "@/data/domain";
import { useBlockedReason } from "@/ui/blocked-reason";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogTitle } from "@/ui/dialog";
import { Field, FieldLabel } from "@/ui/field";
import { Input } from "@/ui/input";
import { MoneyInput } from "@/ui/money-input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { scanReadsFields } from "@/ui/use-barcode-scanner";
import type { CustomPayment } from "../cart/types";
import {
  amountError,
  DEFAULT_FOREIGN_RATE,
  enteredCents,
  type ManualPaymentLine,
  manualPaymentMethods,
  newLine,
  PESOS_ID,
  readPayments,
} from "./payment-lines";

export interface ManualPaymentsDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  supabase: BackendClient;
  totalAmount: number;
  isSubmitting?: boolean;
  onSubmit: (payments: CustomPayment[]) => Promise<void>;
  defaultToZero?: boolean;
  allowPartial?: boolean;
  // What the caller must tell of its last submission before another (a payment in doubt).
  notice?: ReactNode;
}

// Why "Confirmar y Cobrar" can't be pressed with the lines as they stand, or null when it can.
// The figures carry their cents: a gap of 25 cents must not read as "$ 0".
function blockedReason(entered: number, total: number, allowPartial: boolean): string | null {
  if (entered > total) {
    return `Los pagos mixtos no dan vuelto: sobran ${formatCurrency(entered - total)}.`;
  }
  if (!allowPartial && entered < total) {
    return `Los pagos deben cubrir el total exacto: faltan ${formatCurrency(total - entered)}.`;
  }
  return null;
}

function PaymentLines(props: Omit<ManualPaymentsDialogProps, "open">) {
  const { supabase, totalAmount, isSubmitting = false, onSubmit, allowPartial = false } = props;
  const currencies = useSupportedCurrencies(supabase);
  const [lines, setLines] = useState<ManualPaymentLine[]>(() => [
    newLine(props.defaultToZero ? "0" : centsToMoneyInput(totalAmount)),
  ]);
  // The payments of a partial charge, held until the operator confirms recording the sale
  // with part of it unpaid.
  const [partial, setPartial] = useState<{ payments: CustomPayment[]; missing: number } | null>(
    null,
  );
  const entered = enteredCents(lines);
  const remainder = totalAmount - entered;
  const reason = blockedReason(entered, totalAmount, allowPartial);
  const blocked = useBlockedReason(reason);
  const formId = useId();
  // A tap on a field's label puts the caret in that field, never on the dialog itself, where
  // whatever is typed next would be lost.
  const fieldId = (line: ManualPaymentLine, field: string) =>
    `${formId}-${String(line.id)}-${field}`;

  const changeLines = (change: (current: ManualPaymentLine[]) => ManualPaymentLine[]) => {
    setPartial(null);
    setLines(change);
  };
  const update = (id: number, change: Partial<ManualPaymentLine>) =>
    changeLines((current) =>
      current.map((line) => (line.id === id ? { ...line, ...change } : line)),
    );

  const send = async (payments: CustomPayment[]) => {
    try {
      await onSubmit(payments);
    } catch (error) {
      toast.error(getErrorMessage(error));
    }
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    event.stopPropagation();
    const read = readPayments(lines, totalAmount, allowPartial);
    if (!read.ok) {
      toast.error(read.error);
      return;
    }
    if (read.paid < totalAmount) {
      setPartial({ payments: read.payments, missing: totalAmount - read.paid });
      return;
    }
    await send(read.payments);
  };

  return (
    <form className="grid gap-4" onSubmit={(event) => void submit(event)} {...scanReadsFields}>
      <div className="flex items-center justify-between rounded-md bg-muted p-3">
        <span>Total a Cobrar:</span>
        <span className="text-2xl font-bold">{formatCurrency(totalAmount)}</span>
      </div>
      {currencies.isError && (
        // Without the list only pesos can be chosen; the operator should know why.
        <div
          role="alert"
          className="flex items-center justify-between gap-2 text-sm text-destructive"
        >
          <span>No se pudieron cargar las monedas. Solo se puede cobrar en pesos.</span>
          <Button
            type="button"
            variant="outline"
            size="sm"
            onClick={() => void currencies.refetch()}
          >
            Reintentar
          </Button>
        </div>
      )}
      {lines.map((line) => (
        <div key={line.id} className="flex items-end gap-2" data-testid="payment-line">
          <Field>
            <FieldLabel htmlFor={fieldId(line, "method")}>Método</FieldLabel>
            <Select
              value={line.method}
              onValueChange={(method) =>
                update(line.id, { method: method as ManualPaymentLine["method"] })
              }
            >
              <SelectTrigger id={fieldId(line, "method")} aria-label="Método">
                <SelectValue placeholder="Método" />
              </SelectTrigger>
              <SelectContent>
                {manualPaymentMethods.map((method) => (
                  <SelectItem key={method.code} value={method.code}>
                    {method.label}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </Field>
          <Field>
            <FieldLabel htmlFor={fieldId(line, "currency")}>Moneda</FieldLabel>
            <Select
              value={String(line.currency_id)}
              onValueChange={(value) => {
                const currencyId = Number(value);
                update(line.id, {
                  currency_id: currencyId,
                  rawRate: currencyId === PESOS_ID ? "1" : String(DEFAULT_FOREIGN_RATE),
                });
              }}
            >
              <SelectTrigger id={fieldId(line, "currency")} aria-label="Moneda">
                <SelectValue placeholder="Moneda" />
              </SelectTrigger>
              <SelectContent>
                {[...(currencies.data ?? [])]
                  .sort((a, b) => a.id - b.id)
                  .map((currency) => (
                    <SelectItem key={currency.id} value={String(currency.id)}>
                      {currency.name}
                    </SelectItem>
                  ))}
              </SelectContent>
            </Select>
          </Field>
          {line.currency_id !== PESOS_ID && (
            <Field className="w-[100px]">
              <FieldLabel htmlFor={fieldId(line, "rate")}>Cotización</FieldLabel>
              <Input
                id={fieldId(line, "rate")}
                aria-label="Cotización"
                inputMode="decimal"
                placeholder="1500"
                value={line.rawRate}
                onChange={(event) => update(line.id, { rawRate: event.target.value })}
              />
            </Field>
          )}
          <Field>
            <FieldLabel htmlFor={fieldId(line, "amount")}>Monto</FieldLabel>
            <MoneyInput
              id={fieldId(line, "amount")}
              aria-label="Monto"
              placeholder="0,00"
              value={line.rawAmount}
              error={amountError(line)}
              onValueChange={(rawAmount) => update(line.id, { rawAmount })}
            />
          </Field>
          <Button
            type="button"
            variant="ghost"
            size="icon"
            aria-label="Quitar pago"
            disabled={lines.length === 1}
            onClick={() => changeLines((current) => current.filter(({ id }) => id !== line.id))}
          >
            <Trash2 className="text-red-600" />
          </Button>
        </div>
      ))}
      <Button
        type="button"
        variant="outline"
        className="w-full"
        onClick={() => changeLines((current) => [...current, newLine()])}
      >
        <Plus /> Agregar Pago
      </Button>
      <div className="flex justify-between rounded-md border p-3">
        <span>
          Ingresado <strong data-testid="entered">{formatCurrency(entered)}</strong>
        </span>
        {remainder > 0 ? (
          <span className="text-red-600">
            Faltante <strong data-testid="remainder">{formatCurrency(remainder)}</strong>
          </span>
        ) : (
          <span className="text-green-700">
            Vuelto <strong data-testid="remainder">{formatCurrency(-remainder)}</strong>
          </span>
        )}
      </div>
      {blocked.note}
      {props.notice}
      {partial ? (
        <div role="alert" className="grid gap-3 rounded-md border border-orange-300 p-3">
          <p>
            {`Los pagos no cubren el total: faltan ${formatCurrency(partial.missing)}. ¿Registrar la venta con un pago parcial?`}
          </p>
          <div className="flex justify-end gap-2">
            <Button type="button" variant="outline" onClick={() => setPartial(null)}>
              Seguir editando
            </Button>
            <Button
              type="button"
              disabled={isSubmitting}
              onClick={() => void send(partial.payments)}
            >
              {isSubmitting ? "Procesando..." : "Registrar pago parcial"}
            </Button>
          </div>
        </div>
      ) : (
        <DialogFooter>
          <Button type="button" variant="outline" onClick={() => props.onOpenChange(false)}>
            Cancelar
          </Button>
          <Button type="submit" disabled={isSubmitting || reason !== null} {...blocked.buttonProps}>
            {isSubmitting ? "Procesando..." : "Confirmar y Cobrar"}
          </Button>
        </DialogFooter>
      )}
    </form>
  );
}

// The lines live only while the dialog is open. A total that changes meanwhile (an item scanned
// at the sales screen) keeps what was typed.
export function ManualPaymentsDialog(props: ManualPaymentsDialogProps) {
  return (
    <Dialog open={props.open} onOpenChange={props.onOpenChange}>
      <DialogContent className="sm:max-w-[800px]">
        <DialogTitle>Pagos Manuales</DialogTitle>
        <DialogDescription className="sr-only">
          Dividir el cobro en varios pagos, métodos y monedas
        </DialogDescription>
        {props.open && <PaymentLines {...props} />}
      </DialogContent>
    </Dialog>
  );
}
