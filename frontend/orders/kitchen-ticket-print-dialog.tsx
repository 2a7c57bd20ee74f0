// How to send an order's kitchen ticket again when some of its dishes already went to the
// kitchen: only the missing ones, everything as a marked reprint, or a hand-picked set.
import { AlertCircle, Printer } from "lucide-react";
import { useState } from "react";
import { isSaleLine, type OrderDetail, type OrderDetailItem } from "@/data/orders/types";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Checkbox } from "@/ui/checkbox";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { Label } from "@/ui/label";
import { mergeClassNames } from "@/ui/merge-class-names";
import { RadioGroup, RadioGroupItem } from "@/ui/radio-group";
import { ScrollArea } from "@/ui/scroll-area";
import { Separator } from "@/ui/separator";
import type { KitchenPrintChoice } from "./order-reprint";

export const KitchenPrintMode = { MISSING: "MISSING", ALL: "ALL", CUSTOM: "CUSTOM" } as const;
export type KitchenPrintMode = (typeof KitchenPrintMode)[keyof typeof KitchenPrintMode];

export type PrintState = "UNPRINTED" | "PARTIAL" | "PRINTED";

export function comandaState(order: OrderDetail): PrintState {
  return (order.metadata?.printStatus?.comandaStatus ?? "UNPRINTED") as PrintState;
}

const isPrinted = (line: OrderDetailItem) => line.metadata?.print_status === "PRINTED";

interface KitchenTicketPrintDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  order: OrderDetail;
  onConfirm: (choice: KitchenPrintChoice) => void;
}

export function KitchenTicketPrintDialog({
  open,
  onOpenChange,
  order,
  onConfirm,
}: KitchenTicketPrintDialogProps) {
  const candidates = order.items.filter(isSaleLine);
  const missing = candidates.filter((line) => !isPrinted(line));
  // Worked out from the order as it is at every render, never kept from an earlier opening:
  // the order changes between prints (and while the dialog is open), and a mode or a
  // selection left over from then would send old dishes again without the reprint mark.
  const defaultMode = missing.length > 0 ? KitchenPrintMode.MISSING : KitchenPrintMode.ALL;
  // The operator's choice this opening: none yet (the default), or a mode and, for a manual
  // selection, the lines picked.
  const [chosenMode, setChosenMode] = useState<KitchenPrintMode | null>(null);
  const [picked, setPicked] = useState<number[]>([]);
  const mode =
    chosenMode === null || (chosenMode === KitchenPrintMode.MISSING && missing.length === 0)
      ? defaultMode
      : chosenMode;
  const candidateIds = candidates.map((line) => line.id);
  const selectionOf: Record<KitchenPrintMode, number[]> = {
    MISSING: missing.map((line) => line.id),
    ALL: candidateIds,
    CUSTOM: picked.filter((id) => candidateIds.includes(id)),
  };
  const selected = selectionOf[mode];

  const changeMode = (next: KitchenPrintMode) => {
    // A manual selection starts from the lines shown, or empty when they were all of them.
    if (next === KitchenPrintMode.CUSTOM && mode !== KitchenPrintMode.CUSTOM)
      setPicked(selected.length === candidates.length ? [] : selected);
    setChosenMode(next);
  };
  // Closing, by any means, forgets the choice: the next opening starts from the default.
  const changeOpen = (next: boolean) => {
    setChosenMode(null);
    setPicked([]);
    onOpenChange(next);
  };
  const toggle = (id: number, checked: boolean) =>
    setPicked((current) =>
      checked ? [...current, id] : current.filter((pickedId) => pickedId !== id),
    );
  const confirm = () => {
    onConfirm({ is_reprint: mode !== KitchenPrintMode.MISSING, item_ids: selected });
    changeOpen(false);
  };

  const modes = [
    ...(missing.length > 0
      ? [
          {
            value: KitchenPrintMode.MISSING,
            id: "mode-missing",
            title: "Marchar solo faltantes",
            text: `Imprime únicamente los ${missing.length} platos nuevos.`,
          },
        ]
      : []),
    {
      value: KitchenPrintMode.ALL,
      id: "mode-all",
      title: "Reimprimir todo",
      text: 'Genera una copia completa con aviso de "REIMPRESIÓN".',
    },
    {
      value: KitchenPrintMode.CUSTOM,
      id: "mode-custom",
      title: "Selección manual",
      text: "Elige específicamente qué ítems enviar a la cocina.",
    },
  ];

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent>
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            <Printer className="size-5" />
            Impresión de Comanda
          </DialogTitle>
          <DialogDescription>
            {comandaState(order) === "PARTIAL"
              ? "Se detectaron nuevos platos en la mesa sin marchar."
              : "Selecciona cómo deseas imprimir esta comanda en la cocina."}
          </DialogDescription>
        </DialogHeader>
        <RadioGroup value={mode} onValueChange={(value) => changeMode(value as KitchenPrintMode)}>
          {modes.map((option) => (
            <div
              key={option.value}
              onClick={() => changeMode(option.value)}
              className={mergeClassNames(
                "flex cursor-pointer items-start gap-3 rounded-lg border p-3",
                mode === option.value && "border-primary bg-primary/5",
              )}
            >
              <RadioGroupItem value={option.value} id={option.id} />
              <div className="flex flex-col gap-1">
                <Label htmlFor={option.id}>{option.title}</Label>
                <p className="text-sm text-muted-foreground">{option.text}</p>
              </div>
            </div>
          ))}
        </RadioGroup>
        <Separator />
        <p className="text-sm font-semibold">Ítems a imprimir ({selected.length})</p>
        <ScrollArea className="h-[220px]">
          <ul className="flex flex-col gap-2 pr-3">
            {candidates.map((line) => (
              <li key={line.id} className="flex items-center gap-2 text-sm">
                <Checkbox
                  id={`item-${line.id}`}
                  aria-label={line.name_at_order}
                  checked={selected.includes(line.id)}
                  disabled={mode !== KitchenPrintMode.CUSTOM}
                  onCheckedChange={(checked) => toggle(line.id, checked === true)}
                />
                <span className="font-bold">{line.quantity}x</span>
                <span className="flex-1">{line.name_at_order}</span>
                {isPrinted(line) ? (
                  <Badge variant="outline" className="border-green-600 text-green-700">
                    Impreso
                  </Badge>
                ) : (
                  <Badge variant="secondary" className="gap-1">
                    <AlertCircle className="size-3" />
                    Pendiente
                  </Badge>
                )}
              </li>
            ))}
          </ul>
        </ScrollArea>
        <DialogFooter>
          <Button variant="outline" onClick={() => changeOpen(false)}>
            Cancelar
          </Button>
          <Button disabled={selected.length === 0} onClick={confirm}>
            Confirmar Impresión
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
