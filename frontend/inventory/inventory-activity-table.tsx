import { format } from "date-fns";
import { useState } from "react";
import { getQuantityUnitLabel } from "@/data/domain";
import type {
  InventoryActivity,
  StockAuditWithDetails,
  StockTransactionWithDetails,
} from "@/data/inventory/types";
import { Badge } from "@/ui/badge";
import { DropdownMenuItem } from "@/ui/dropdown-menu";
import { mergeClassNames } from "@/ui/merge-class-names";
import { QueryState, type ReadState } from "@/ui/query-state";
import { RowActionsMenu } from "@/ui/row-actions-menu";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";
import { activityDate, transactionResponsible } from "./activity-people";
import { getAuditStatusStyle, getMovementTypeStyle, type ActivityStyle } from "./activity-styles";
import { signedText } from "./signed-text";
import { StockMovementDetailDialog } from "./stock-movement-detail-dialog";

export interface InventoryActivityTableProps {
  activity: readonly InventoryActivity[];
  read: ReadState;
  onReviewAudit: (audit: StockAuditWithDetails) => void;
}

function StyleBadge({ style, suffix = "" }: { style: ActivityStyle; suffix?: string }) {
  const Icon = style.icon;
  return (
    <Badge variant="outline" className={mergeClassNames("gap-1", style.className)}>
      <Icon className="size-3" />
      {style.label}
      {suffix}
    </Badge>
  );
}

function TransactionItems({ transaction }: { transaction: StockTransactionWithDetails }) {
  const [first, ...rest] = transaction.movements;
  if (!first) return <>—</>;
  if (rest.length > 0) return <>{transaction.movements.length} artículos</>;
  return (
    <span>
      <strong>{signedText(first.quantity)}</strong> {first.item.name}{" "}
      <span className="text-muted-foreground">({getQuantityUnitLabel(first.item.base_unit)})</span>
    </span>
  );
}

function AuditItems({ audit }: { audit: StockAuditWithDetails }) {
  const [first, ...rest] = audit.items;
  if (!first) return <>—</>;
  return <>{rest.length > 0 ? `${audit.items.length} artículos` : first.item.name}</>;
}

function AuditPeople({ audit }: { audit: StockAuditWithDetails }) {
  const creator = audit.created_by_user?.full_name;
  const assigned =
    audit.assigned_operator?.name ?? (audit.status === "COMPLETED" ? creator : undefined);
  return (
    <div className="text-xs">
      <p>
        <span className="text-muted-foreground">Creado por:</span> {creator || "Sistema"}
      </p>
      <p>
        <span className="text-muted-foreground">Asignado a:</span>{" "}
        {assigned || <em className="text-muted-foreground">Equipo (Cualquiera)</em>}
      </p>
    </div>
  );
}

export function InventoryActivityTable({
  activity,
  read,
  onReviewAudit,
}: InventoryActivityTableProps) {
  const [transaction, setTransaction] = useState<StockTransactionWithDetails | null>(null);

  return (
    <>
      <Table>
        <TableHeader>
          <TableRow>
            <TableHead>Fecha</TableHead>
            <TableHead>Tipo</TableHead>
            <TableHead>Artículos</TableHead>
            <TableHead>Responsables</TableHead>
            <TableHead className="w-10" />
          </TableRow>
        </TableHeader>
        <TableBody>
          <QueryState
            read={read}
            failure="No se pudo cargar la actividad del inventario."
            frame={(state) => (
              <TableRow>
                <TableCell colSpan={5} className="py-12 text-center text-muted-foreground">
                  {state}
                </TableCell>
              </TableRow>
            )}
            loading="Cargando actividad..."
            isEmpty={activity.length === 0}
            empty="No hay actividad registrada."
          >
            {activity.map((entry) => {
              const isAudit = entry.activity_type === "AUDIT";
              const open = isAudit && (entry.status === "REVIEW" || entry.status === "PENDING");
              return (
                <TableRow
                  key={`${entry.activity_type}-${entry.id}`}
                  data-testid="activity-row"
                  className={mergeClassNames(
                    open && "bg-orange-50 shadow-[inset_3px_0_0_var(--color-orange-400)]",
                  )}
                >
                  <TableCell className="tabular-nums">
                    {format(new Date(activityDate(entry)), "dd/MM/yyyy HH:mm")}
                  </TableCell>
                  <TableCell>
                    {isAudit ? (
                      <StyleBadge
                        style={getAuditStatusStyle(entry.status)}
                        suffix={` #${entry.id}`}
                      />
                    ) : (
                      <StyleBadge style={getMovementTypeStyle(entry.type)} />
                    )}
                  </TableCell>
                  <TableCell>
                    {isAudit ? (
                      <AuditItems audit={entry} />
                    ) : (
                      <TransactionItems transaction={entry} />
                    )}
                  </TableCell>
                  <TableCell>
                    {isAudit ? (
                      <AuditPeople audit={entry} />
                    ) : (
                      <div className="text-xs">
                        <p className="font-medium">
                          {transactionResponsible(entry, "Sistema Automático")}
                        </p>
                        <p className="text-muted-foreground">
                          {entry.user ? "Panel Web (Admin)" : "Terminal POS (Cajero)"}
                        </p>
                      </div>
                    )}
                  </TableCell>
                  <TableCell>
                    <RowActionsMenu>
                      {isAudit ? (
                        <DropdownMenuItem onSelect={() => onReviewAudit(entry)}>
                          Ver detalles de auditoría
                        </DropdownMenuItem>
                      ) : (
                        <DropdownMenuItem onSelect={() => setTransaction(entry)}>
                          Ver detalles de transacción
                        </DropdownMenuItem>
                      )}
                    </RowActionsMenu>
                  </TableCell>
                </TableRow>
              );
            })}
          </QueryState>
        </TableBody>
      </Table>
      <StockMovementDetailDialog
        open={transaction !== null}
        onOpenChange={(open) => {
          if (!open) setTransaction(null);
        }}
        transaction={transaction}
      />
    </>
  );
}
