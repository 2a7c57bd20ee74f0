import { format } from "date-fns";
import { es } from "date-fns/locale";
import { AlertTriangleIcon } from "lucide-react";
import type { ReactNode } from "react";
import {
  getOrderStatusBadgeClass,
  getOrderStatusLabel,
  getQuantityUnitLabel,
  StockAuditStatus,
  StockTaskType,
} from "@/data/domain";
import type { StockAuditWithDetails } from "@/data/inventory/types";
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
import { mergeClassNames } from "@/ui/merge-class-names";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";
import { auditCounter } from "./activity-people";
import { signedText } from "./signed-text";
import { LONG_DATE } from "./stock-movement-detail-dialog";

export interface StockAuditDetailDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  audit: StockAuditWithDetails | null;
  onApprove: (audit: StockAuditWithDetails) => void;
  onReject: (audit: StockAuditWithDetails) => void;
  isSaving: boolean;
  // What is known of a write of this dialog whose outcome is unknown, shown above its buttons.
  notice?: ReactNode;
}

export function StockAuditDetailDialog({
  open,
  onOpenChange,
  audit,
  onApprove,
  onReject,
  isSaving,
  notice,
}: StockAuditDetailDialogProps) {
  if (!audit) return null;
  const inReview = audit.status === StockAuditStatus.REVIEW;
  const countsVisible = inReview || audit.status === StockAuditStatus.COMPLETED;
  const counter = auditCounter(audit);
  const notes = [
    audit.admin_notes && `Admin: ${audit.admin_notes}`,
    audit.operator_notes && `Operador: ${audit.operator_notes}`,
    audit.transaction?.note && `Transacción: ${audit.transaction.note}`,
  ].filter((line): line is string => !!line);
  const longDate = (at: string) => format(new Date(at), LONG_DATE, { locale: es });

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="flex max-h-[90vh] flex-col sm:max-w-[700px]">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            Detalle de {audit.task_type === StockTaskType.RECEIPT ? "Ingreso" : "auditoría"} #
            {audit.id}
            <Badge variant="outline" className={getOrderStatusBadgeClass(audit.status)}>
              {getOrderStatusLabel(audit.status)}
            </Badge>
          </DialogTitle>
          <DialogDescription className="sr-only">Detalle de auditoría</DialogDescription>
        </DialogHeader>
        <div className="grid grid-cols-3 gap-4 text-sm">
          <div>
            <p className="text-muted-foreground">Fecha de creación</p>
            <p className="font-medium">{longDate(audit.created_at)}</p>
          </div>
          <div>
            <p className="text-muted-foreground">Fecha de finalización</p>
            <p className="font-medium">{audit.completed_at ? longDate(audit.completed_at) : "—"}</p>
          </div>
          <div>
            <p className="text-muted-foreground">Responsable del conteo</p>
            <p className="font-medium">
              {counter ?? <em className="text-muted-foreground">Equipo (Sin asignar)</em>}
            </p>
          </div>
        </div>
        {notes.length > 0 && (
          <div className="text-sm">
            <p className="text-muted-foreground">Notas</p>
            {notes.map((line) => (
              <p key={line}>{line}</p>
            ))}
          </div>
        )}
        <div className="min-h-0 flex-1 overflow-y-auto">
          <Table>
            <TableHeader>
              <TableRow>
                <TableHead>Producto</TableHead>
                <TableHead className="text-right">Esperado</TableHead>
                <TableHead className="text-right">Contado</TableHead>
                <TableHead className="text-right">Diferencia</TableHead>
              </TableRow>
            </TableHeader>
            <TableBody>
              {audit.items.map((line) => {
                const variance = line.variance;
                return (
                  <TableRow key={line.item_id} data-testid="audit-line">
                    <TableCell>
                      <p className="font-medium">{line.item.name}</p>
                      <p className="text-xs text-muted-foreground">
                        {getQuantityUnitLabel(line.item.base_unit)}
                      </p>
                    </TableCell>
                    <TableCell className="text-right">{line.expected_qty ?? "—"}</TableCell>
                    <TableCell className="text-right">
                      {countsVisible ? (
                        <strong>{line.counted_qty}</strong>
                      ) : (
                        <em className="text-muted-foreground">Esperando...</em>
                      )}
                    </TableCell>
                    <TableCell
                      className={mergeClassNames(
                        "text-right font-medium",
                        countsVisible && variance > 0 && "text-green-600",
                        countsVisible && variance < 0 && "text-red-600",
                      )}
                    >
                      {countsVisible ? signedText(variance) : "—"}
                    </TableCell>
                  </TableRow>
                );
              })}
            </TableBody>
          </Table>
        </div>
        {inReview && (
          <div className="flex gap-2 rounded-md border border-amber-200 bg-amber-50 p-3 text-sm text-amber-900">
            <AlertTriangleIcon className="size-4 shrink-0" />
            <div>
              <p className="font-medium">Revisión de Diferencias</p>
              <p>
                Al aprobar, se generará automáticamente un movimiento de ajuste para igualar el
                stock del sistema con el conteo realizado.
              </p>
            </div>
          </div>
        )}
        {notice}
        <DialogFooter className="sm:justify-between">
          <div>
            {inReview && (
              <Button
                variant="outline"
                size="sm"
                disabled={isSaving}
                onClick={() => onReject(audit)}
              >
                Rechazar / Recontar
              </Button>
            )}
          </div>
          <div className="flex gap-2">
            <Button variant="outline" onClick={() => onOpenChange(false)}>
              Cerrar
            </Button>
            {inReview && (
              <Button
                className="bg-emerald-600 text-white hover:bg-emerald-700"
                disabled={isSaving}
                onClick={() => onApprove(audit)}
              >
                Aprobar Diferencias
              </Button>
            )}
          </div>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
