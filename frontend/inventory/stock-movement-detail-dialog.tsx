import { format } from "date-fns";
import { es } from "date-fns/locale";
import { getQuantityUnitLabel } from "@/data/domain";
import type { StockTransactionWithDetails } from "@/data/inventory/types";
import { Badge } from "@/ui/badge";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";
import { mergeClassNames } from "@/ui/merge-class-names";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";
import { transactionResponsible } from "./activity-people";
import { getMovementTypeStyle } from "./activity-styles";
import { signedText } from "./signed-text";

export const LONG_DATE = "dd 'de' MMMM, yyyy HH:mm";

export interface StockMovementDetailDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  transaction: StockTransactionWithDetails | null;
}

export function StockMovementDetailDialog({
  open,
  onOpenChange,
  transaction,
}: StockMovementDetailDialogProps) {
  if (!transaction) return null;
  const style = getMovementTypeStyle(transaction.type, "detail");
  const Icon = style.icon;
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-2xl">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            Detalles de Movimiento
            <Badge variant="outline" className={mergeClassNames("gap-1", style.className)}>
              <Icon className="size-3" />
              {style.label}
            </Badge>
          </DialogTitle>
          <DialogDescription className="sr-only">Detalles de Movimiento</DialogDescription>
        </DialogHeader>
        <div className="grid grid-cols-2 gap-4 text-sm">
          <div>
            <p className="text-muted-foreground">Fecha y Hora</p>
            <p className="font-medium">
              {format(new Date(transaction.created_at), LONG_DATE, { locale: es })}
            </p>
          </div>
          <div>
            <p className="text-muted-foreground">Responsable</p>
            <p className="font-medium">{transactionResponsible(transaction, "Sistema")}</p>
          </div>
        </div>
        {transaction.note && (
          <div className="text-sm">
            <p className="text-muted-foreground">Nota</p>
            <p className="rounded-md bg-muted p-2">{transaction.note}</p>
          </div>
        )}
        <div className="space-y-2">
          <p className="text-sm font-medium">Artículos Modificados</p>
          {transaction.movements.length === 0 ? (
            <p className="text-sm text-muted-foreground">
              No hay artículos registrados en este movimiento.
            </p>
          ) : (
            <Table>
              <TableHeader>
                <TableRow>
                  <TableHead>Artículo</TableHead>
                  <TableHead className="text-right">Cantidad</TableHead>
                </TableRow>
              </TableHeader>
              <TableBody>
                {transaction.movements.map((movement) => (
                  <TableRow key={movement.id}>
                    <TableCell>
                      {movement.item.name}{" "}
                      <span className="text-muted-foreground">
                        ({getQuantityUnitLabel(movement.item.base_unit)})
                      </span>
                    </TableCell>
                    <TableCell
                      className={mergeClassNames(
                        "text-right font-medium tabular-nums",
                        movement.quantity > 0 && "text-green-600",
                        movement.quantity < 0 && "text-red-600",
                      )}
                    >
                      {signedText(movement.quantity)}
                    </TableCell>
                  </TableRow>
                ))}
              </TableBody>
            </Table>
          )}
        </div>
      </DialogContent>
    </Dialog>
  );
}
