// Moves the selected orders to one status at once, after a confirmation; completing them
// also settles what they still owe with one payment method.
import { useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { getErrorMessage, PaymentMethodName, Status } from "@/data/domain";
import { useBulkUpdateOrderStatuses } from "@/data/orders/hooks";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";

export type BulkOrderAction = "cancel" | "pending" | "confirm" | "dispatch" | "complete";

const ACTIONS: {
  value: BulkOrderAction;
  label: string;
  target: Status;
  text: (n: number) => string;
}[] = [
  {
    value: "cancel",
    label: "Canceladas",
    target: Status.CANCELLED,
    text: (n) =>
      `Estás a punto de cancelar ${n} órdenes. Esta acción no se puede deshacer. ¿Deseas continuar?`,
  },
  {
    value: "pending",
    label: "Pendientes",
    target: Status.PENDING,
    text: (n) => `¿Revertir ${n} órdenes a estado Pendiente?`,
  },
  {
    value: "confirm",
    label: "Confirmadas",
    target: Status.CONFIRMED,
    text: (n) => `¿Confirmar las ${n} órdenes seleccionadas?`,
  },
  {
    value: "dispatch",
    label: "Listas",
    target: Status.READY,
    text: (n) => `¿Marcar ${n} órdenes como listas para entrega?`,
  },
  {
    value: "complete",
    label: "Completadas",
    target: Status.COMPLETED,
    text: (n) =>
      `Estás a punto de completar ${n} órdenes. Esta acción no se puede deshacer. ¿Deseas continuar?`,
  },
];

const COMPLETE_METHODS: [PaymentMethodName, string][] = [
  [PaymentMethodName.CASH, "Efectivo"],
  [PaymentMethodName.DEBIT_CARD, "Tarjeta de Débito"],
  [PaymentMethodName.CREDIT_CARD, "Tarjeta de Crédito"],
  [PaymentMethodName.VIRTUAL_WALLET, "Billetera Virtual (MercadoPago, etc)"],
];

interface BulkStatusBarProps {
  client: BackendClient;
  businessId: number;
  selectedIds: Set<number>;
  total: number;
  isPending: boolean;
  onPendingChange: (pending: boolean) => void;
  onClearSelection: () => void;
}

export function BulkStatusBar({
  client,
  businessId,
  selectedIds,
  total,
  isPending,
  onPendingChange,
  onClearSelection,
}: BulkStatusBarProps) {
  const { mutateAsync } = useBulkUpdateOrderStatuses(client);
  const [choice, setChoice] = useState<BulkOrderAction | "">("");
  const [method, setMethod] = useState<PaymentMethodName>(PaymentMethodName.CASH);
  const [isDialogOpen, setIsDialogOpen] = useState(false);
  if (selectedIds.size === 0) return null;
  const action = ACTIONS.find((candidate) => candidate.value === choice);

  const run = async (ids: number[], chosen: (typeof ACTIONS)[number]) => {
    if (!businessId || ids.length === 0) return;
    onPendingChange(true);
    try {
      const result = await mutateAsync({
        orderIds: ids,
        businessId: Number(businessId),
        targetStatus: chosen.target,
        ...(chosen.value === "complete" ? { paymentMethodName: method } : {}),
      });
      toast.success(
        `Se procesaron ${result.processed_count} de ${result.requested_count} órdenes correctamente.`,
      );
      if (result.processed_count < result.requested_count) {
        toast.info("Algunas órdenes fueron ignoradas porque ya estaban finalizadas.");
      }
    } catch (failure) {
      const message = failure instanceof Error ? getErrorMessage(failure) : "";
      toast.error(message || "Error procesando las órdenes");
    } finally {
      onPendingChange(false);
    }
  };

  const proceed = () => {
    if (!action) return;
    void run([...selectedIds], action);
    setIsDialogOpen(false);
    onClearSelection();
    setChoice("");
  };

  return (
    <div className="flex flex-wrap items-center gap-3 rounded-lg border bg-muted/40 p-3 text-sm">
      <span className="font-medium">
        Seleccionados {selectedIds.size} / {total}
      </span>
      <span>Marcar como:</span>
      <Select value={choice} onValueChange={(value) => setChoice(value as BulkOrderAction)}>
        <SelectTrigger className="w-44" aria-label="Marcar como">
          <SelectValue placeholder="Seleccionar..." />
        </SelectTrigger>
        <SelectContent>
          {ACTIONS.map((candidate) => (
            <SelectItem key={candidate.value} value={candidate.value}>
              {candidate.label}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      <Button size="sm" disabled={!action || isPending} onClick={() => setIsDialogOpen(true)}>
        Guardar
      </Button>
      <Dialog open={isDialogOpen} onOpenChange={setIsDialogOpen}>
        <DialogContent>
          <DialogHeader>
            <DialogTitle>Confirmar acción masiva</DialogTitle>
            <DialogDescription>{action?.text(selectedIds.size)}</DialogDescription>
          </DialogHeader>
          {action?.value === "complete" && (
            <div className="flex flex-col gap-2 text-sm">
              <p>
                Automaticamente se saldaran los cobros pendientes con el siguiente metodo de pago:
              </p>
              <Select
                value={method}
                onValueChange={(value) => setMethod(value as PaymentMethodName)}
              >
                <SelectTrigger className="w-full" aria-label="Método de pago">
                  <SelectValue placeholder="Selecciona un método" />
                </SelectTrigger>
                <SelectContent>
                  {COMPLETE_METHODS.map(([value, label]) => (
                    <SelectItem key={value} value={value}>
                      {label}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
          )}
          <DialogFooter>
            <Button variant="outline" onClick={() => setIsDialogOpen(false)}>
              Cancelar
            </Button>
            <Button disabled={isPending} onClick={proceed}>
              Continuar
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  );
}
