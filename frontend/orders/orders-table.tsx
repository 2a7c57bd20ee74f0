// One server page of orders: selection for bulk changes, the payment and status filters in
// the column heads, the print state, and the detail menu.
import { AlertCircle, ChefHat, FileX, Lock, ReceiptText } from "lucide-react";
import {
  formatCurrency,
  getOrderStatusBadgeClass,
  getOrderStatusLabel,
  orderNumber,
  Status,
} from "@/data/domain";
import type { OrderListRow, OrderPrintStatus } from "@/data/orders/types";
import { Badge } from "@/ui/badge";
import { Checkbox } from "@/ui/checkbox";
import { DropdownMenuItem } from "@/ui/dropdown-menu";
import { HeaderMenu } from "@/ui/header-menu";
import { mergeClassNames } from "@/ui/merge-class-names";
import { RowActionsMenu } from "@/ui/row-actions-menu";
import {
  Table,
  TableBody,
  TableCell,
  TableHead,
  TableHeader,
  TableName,
  TableRow,
} from "@/ui/table";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/ui/tooltip";
import {
  firstStatusName,
  formatOrderDate,
  getCustomerDisplayName,
  paymentTone,
  type OrderPaymentFilter,
} from "./order-list-params";

const PAYMENT_FILTERS: [OrderPaymentFilter, string][] = [
  ["all", "Todos"],
  ["paid", "Pagado"],
  ["unpaid", "Impago"],
  ["partial", "Faltante"],
];

// IN_PROGRESS is not offered as a filter.
const STATUS_FILTERS: [string, string][] = [
  ["all", "Todos los Estados"],
  [Status.PENDING, "Pendiente"],
  [Status.COMPLETED, "Completado"],
  [Status.FAILED, "Fallido"],
  [Status.CANCELLED, "Cancelado"],
  [Status.CONFIRMED, "Confirmado"],
  [Status.READY, "Listo"],
];

const FINISHED: string[] = [Status.CANCELLED, Status.COMPLETED];

// Below 56rem of room (the window's 800 px beside the sidebar, 1024 px too) the date, the
// customer and the total have no columns of their own: the date and the customer go under the
// order's number, the total above its payment, so the states, the print state and the menu stay
// in view.
const WIDE_TABLE_COLUMN = "hidden @4xl:table-cell";
const NARROW_TABLE_LINE = "@4xl:hidden";

export function isSelectable(row: OrderListRow): boolean {
  return !FINISHED.includes(firstStatusName(row.status));
}

function PrintIcon({
  partial,
  tip,
  icon: Icon,
}: {
  partial: boolean;
  tip: string;
  icon: typeof ChefHat;
}) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <span
          className={mergeClassNames(
            "inline-flex size-7 items-center justify-center rounded-md border",
            partial ? "border-amber-400 text-amber-600" : "text-green-700",
          )}
        >
          <Icon className="size-4" />
        </span>
      </TooltipTrigger>
      <TooltipContent>{tip}</TooltipContent>
    </Tooltip>
  );
}

function PrintState({ state }: { state: OrderPrintStatus | undefined }) {
  const comandaPartial = state?.comandaStatus === "PARTIAL";
  const receiptPartial = state?.receiptStatus === "PARTIAL";
  if (!state?.comandaPrinted && !state?.receiptPrinted) {
    if (state?.hasErrors) {
      return (
        <Badge variant="destructive" className="animate-pulse gap-1">
          <AlertCircle className="size-3" />
          Fallo de Impresora
        </Badge>
      );
    }
    if (!comandaPartial && !receiptPartial) {
      return (
        <span className="flex items-center gap-1 text-xs text-muted-foreground">
          <FileX className="size-3" />
          Sin tickets
        </span>
      );
    }
  }
  return (
    <div className="flex gap-1">
      {(state?.comandaPrinted || comandaPartial) && (
        <PrintIcon
          icon={ChefHat}
          partial={comandaPartial}
          tip={comandaPartial ? "Comanda parcialmente impresa" : "Comanda impresa"}
        />
      )}
      {(state?.receiptPrinted || receiptPartial) && (
        <PrintIcon
          icon={ReceiptText}
          partial={receiptPartial}
          tip={
            receiptPartial ? "Ticket de cliente parcialmente impreso" : "Ticket de cliente impreso"
          }
        />
      )}
    </div>
  );
}

function PaymentCell({ row }: { row: OrderListRow }) {
  const total = row.totalAmount ?? 0;
  const paid = row.paidAmount ?? 0;
  const tone = paymentTone(total, paid);
  if (tone === "unpaid") return <span className="font-medium text-red-600">Impago</span>;
  if (tone === "partial") {
    return (
      <span className="font-medium text-orange-600">Falta {formatCurrency(total - paid)}</span>
    );
  }
  return <span className="font-medium text-green-700">Pagado</span>;
}

interface OrdersTableProps {
  rows: OrderListRow[];
  selectedIds: Set<number>;
  onSelectedIdsChange: (ids: Set<number>) => void;
  paymentFilter: OrderPaymentFilter;
  onPaymentFilterChange: (filter: OrderPaymentFilter) => void;
  statusFilter: string;
  onStatusFilterChange: (filter: string) => void;
  onOpenDetail: (row: OrderListRow) => void;
}

export function OrdersTable({
  rows,
  selectedIds,
  onSelectedIdsChange,
  paymentFilter,
  onPaymentFilterChange,
  statusFilter,
  onStatusFilterChange,
  onOpenDetail,
}: OrdersTableProps) {
  const selectable = rows.filter(isSelectable);
  const selectedOnPage = selectable.filter((row) => selectedIds.has(row.id));
  const allSelected = selectable.length > 0 && selectedOnPage.length === selectable.length;
  const toggleAll = (checked: boolean) => {
    const next = new Set(selectedIds);
    for (const row of selectable) {
      if (checked) next.add(row.id);
      else next.delete(row.id);
    }
    onSelectedIdsChange(next);
  };
  const toggle = (id: number, checked: boolean) => {
    const next = new Set(selectedIds);
    if (checked) next.add(id);
    else next.delete(id);
    onSelectedIdsChange(next);
  };
  const paymentLabel =
    paymentFilter === "all"
      ? "Cobro"
      : (PAYMENT_FILTERS.find(([value]) => value === paymentFilter)?.[1] ?? "Cobro");
  const statusLabel =
    statusFilter === "all"
      ? "Estado"
      : (STATUS_FILTERS.find(([value]) => value === statusFilter)?.[1] ?? "Estado");

  return (
    // The columns keep their set widths whatever the names; the order's (the customer's, in a
    // wide table) takes what is left. The view around the table is the container the widths
    // answer to.
    <Table className="table-fixed">
      <TableHeader>
        <TableRow>
          <TableHead className="w-8">
            <Checkbox
              aria-label="Select all"
              checked={allSelected || (selectedOnPage.length > 0 && "indeterminate")}
              onCheckedChange={(checked) => toggleAll(checked === true)}
            />
          </TableHead>
          <TableHead className="@4xl:w-20">Orden</TableHead>
          <TableHead className={`w-36 ${WIDE_TABLE_COLUMN}`}>Fecha</TableHead>
          <TableHead className={WIDE_TABLE_COLUMN}>Cliente</TableHead>
          <TableHead className={`w-24 ${WIDE_TABLE_COLUMN}`}>Total</TableHead>
          <TableHead className="w-24">
            <HeaderMenu
              label={paymentLabel}
              options={PAYMENT_FILTERS}
              selected={paymentFilter}
              onSelect={onPaymentFilterChange}
            />
          </TableHead>
          <TableHead className="w-28">
            <HeaderMenu
              label={statusLabel}
              options={STATUS_FILTERS}
              selected={statusFilter}
              onSelect={onStatusFilterChange}
            />
          </TableHead>
          <TableHead className="w-24 whitespace-normal">Estado de Impresión</TableHead>
          <TableHead className="w-14" />
        </TableRow>
      </TableHeader>
      <TableBody>
        {rows.map((row) => {
          const status = firstStatusName(row.status);
          return (
            <TableRow key={row.id} data-state={selectedIds.has(row.id) ? "selected" : undefined}>
              <TableCell>
                {isSelectable(row) ? (
                  <Checkbox
                    aria-label="Select row"
                    checked={selectedIds.has(row.id)}
                    onCheckedChange={(checked) => toggle(row.id, checked === true)}
                  />
                ) : (
                  <Tooltip>
                    <TooltipTrigger asChild>
                      <Lock className="size-4 text-muted-foreground" />
                    </TooltipTrigger>
                    <TooltipContent>
                      {`Las órdenes ${status === Status.CANCELLED ? "canceladas" : "completadas"} no se pueden editar`}
                    </TooltipContent>
                  </Tooltip>
                )}
              </TableCell>
              <TableCell className="font-medium">
                #{orderNumber({ id: row.id, local_id: row.localId })}
                <span
                  className={`block text-xs font-normal whitespace-normal text-muted-foreground ${NARROW_TABLE_LINE}`}
                >
                  {formatOrderDate(row.createdAt)}
                </span>
                <TableName
                  name={getCustomerDisplayName(row.customer)}
                  className={`text-xs font-normal ${NARROW_TABLE_LINE}`}
                />
              </TableCell>
              <TableCell className={`text-muted-foreground ${WIDE_TABLE_COLUMN}`}>
                {formatOrderDate(row.createdAt)}
              </TableCell>
              <TableCell className={WIDE_TABLE_COLUMN}>
                <TableName name={getCustomerDisplayName(row.customer)} />
              </TableCell>
              <TableCell className={WIDE_TABLE_COLUMN}>
                {formatCurrency(row.totalAmount ?? 0)}
              </TableCell>
              <TableCell className="whitespace-normal">
                <span className={`block ${NARROW_TABLE_LINE}`}>
                  {formatCurrency(row.totalAmount ?? 0)}
                </span>
                <PaymentCell row={row} />
              </TableCell>
              <TableCell className="whitespace-normal">
                <Badge
                  className={mergeClassNames(
                    getOrderStatusBadgeClass(status),
                    status === Status.IN_PROGRESS && "hover:bg-none",
                  )}
                >
                  {getOrderStatusLabel(status)}
                </Badge>
              </TableCell>
              <TableCell className="whitespace-normal">
                <PrintState state={row.printStatus} />
              </TableCell>
              <TableCell>
                <RowActionsMenu>
                  <DropdownMenuItem onSelect={() => onOpenDetail(row)}>
                    Ver detalle
                  </DropdownMenuItem>
                </RowActionsMenu>
              </TableCell>
            </TableRow>
          );
        })}
      </TableBody>
    </Table>
  );
}
