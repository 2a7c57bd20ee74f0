import { Loader2Icon } from "lucide-react";
import { useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import {
  errorTextOr,
  getOrderStatusBadgeClass,
  getOrderStatusLabel,
  getQuantityUnitLabel,
  parseTypedNumber,
  quantityToInput,
  StockTaskType,
} from "@/data/domain";
import { useStartStockAudit, useSubmitStockCount } from "@/data/inventory/hooks";
import type { PendingStockTask } from "@/data/inventory/types";
import { Badge } from "@/ui/badge";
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
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";
import { Textarea } from "@/ui/textarea";
import { QuantityInput } from "./stock-fields";
import { isResumable } from "./stock-task-list";

export interface StockTaskDialogProps {
  task: PendingStockTask | null;
  open: boolean;
  onClose: () => void;
  client: BackendClient;
  branchId: number;
  operatorId: number;
}

function countsOf(task: PendingStockTask): Record<number, string> {
  return Object.fromEntries(
    task.items.flatMap((line) =>
      line.counted_qty === null || line.counted_qty === undefined
        ? []
        : [[line.item_id, quantityToInput(line.counted_qty)]],
    ),
  );
}

// A count is complete when every line holds a number; 0 is a count, an empty box is not.
export function isCountComplete(task: PendingStockTask, counts: Record<number, string>): boolean {
  return task.items.every((line) => parseTypedNumber(counts[line.item_id] ?? "") !== null);
}

export function StockTaskDialog({
  task,
  open,
  onClose,
  client,
  branchId,
  operatorId,
}: StockTaskDialogProps) {
  // A task opens in counting mode only when it is the operator's own and already started;
  // earlier counts (a task sent back for a recount) are filled in. The page mounts the dialog
  // afresh for each task, so a refresh of the list never wipes what is being typed.
  const [counting, setCounting] = useState(() => !!task && isResumable(task, operatorId));
  const [counts, setCounts] = useState<Record<number, string>>(() => (task ? countsOf(task) : {}));
  const [notes, setNotes] = useState(task?.operator_notes ?? "");
  const start = useStartStockAudit(client, branchId, operatorId);
  const submit = useSubmitStockCount(client, branchId, operatorId);

  if (!task) return null;

  const begin = () =>
    start.mutate(task.id, {
      onSuccess: () => {
        setCounting(true);
        toast.success("Tarea asignada. ¡Puedes comenzar el conteo!");
      },
      onError: (error) => {
        console.error("Error claiming task:", error);
        toast.error(
          errorTextOr(error, "No se pudo asignar la tarea. Quizás alguien la tomó antes."),
        );
        onClose();
      },
    });

  const send = () =>
    submit.mutate(
      {
        auditId: task.id,
        items: task.items.map((line) => ({
          item_id: line.item_id,
          counted_qty: parseTypedNumber(counts[line.item_id] ?? "") ?? 0,
        })),
        operatorNotes: notes,
      },
      {
        onSuccess: () => {
          toast.success("Conteo enviado a revisión exitosamente.");
          onClose();
        },
        onError: (error) => {
          console.error("Error submitting task:", error);
          toast.error("Error al enviar el conteo.");
        },
      },
    );

  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!next) onClose();
      }}
    >
      <DialogContent className="flex max-h-[90vh] flex-col sm:max-w-[700px]">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            {task.task_type === StockTaskType.RECEIPT
              ? "Ingreso de Mercadería"
              : "Auditoría de Stock"}{" "}
            #{task.id}
            <Badge variant="outline" className={getOrderStatusBadgeClass(task.status)}>
              {getOrderStatusLabel(task.status)}
            </Badge>
          </DialogTitle>
          <DialogDescription>
            {counting
              ? "Ingresa las cantidades físicas contadas para cada producto."
              : "Revisa los productos a auditar antes de comenzar."}
          </DialogDescription>
        </DialogHeader>
        <div className="min-h-0 flex-1 overflow-y-auto">
          <Table>
            <TableHeader>
              <TableRow>
                <TableHead>Producto</TableHead>
                <TableHead className="text-right">{counting ? "Conteo" : "Unidad"}</TableHead>
              </TableRow>
            </TableHeader>
            <TableBody>
              {task.items.map((line) => (
                <TableRow key={line.item_id}>
                  <TableCell>
                    <p className="font-medium">{line.item.name}</p>
                    <p className="text-xs text-muted-foreground">
                      {getQuantityUnitLabel(line.item.base_unit)}
                    </p>
                  </TableCell>
                  <TableCell className="text-right">
                    {counting ? (
                      <QuantityInput
                        placeholder="0"
                        className="ml-auto w-28 text-right font-bold"
                        aria-label={`Conteo de ${line.item.name}`}
                        value={counts[line.item_id] ?? ""}
                        onChange={(event) =>
                          setCounts((current) => ({
                            ...current,
                            [line.item_id]: event.target.value,
                          }))
                        }
                      />
                    ) : (
                      <Badge variant="outline">{getQuantityUnitLabel(line.item.base_unit)}</Badge>
                    )}
                  </TableCell>
                </TableRow>
              ))}
            </TableBody>
          </Table>
        </div>
        {counting ? (
          <div className="grid gap-2">
            <Label htmlFor="task-notes">Notas del operador (opcional)</Label>
            <Textarea
              id="task-notes"
              value={notes}
              onChange={(event) => setNotes(event.target.value)}
              placeholder="Ej: Algunos productos están dañados..."
            />
          </div>
        ) : (
          task.admin_notes && (
            <div className="rounded-md border border-blue-200 bg-blue-50 p-3 text-sm text-blue-900">
              <p className="font-medium">Nota del Administrador</p>
              <p>{task.admin_notes}</p>
            </div>
          )
        )}
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cerrar
          </Button>
          {counting ? (
            <Button
              className="bg-emerald-600 text-white hover:bg-emerald-700"
              disabled={submit.isPending || !isCountComplete(task, counts)}
              onClick={send}
            >
              {submit.isPending && <Loader2Icon className="animate-spin" />}
              Finalizar y Enviar
            </Button>
          ) : (
            <Button disabled={start.isPending} onClick={begin}>
              {start.isPending && <Loader2Icon className="animate-spin" />}
              Comenzar Tarea
            </Button>
          )}
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
