// The orders of the selected table, newest first, with the way to open a new one.
import { RefreshCw } from "lucide-react";
import type { BackendClient } from "@/data/client";
import { formatCurrency } from "@/data/domain/money";
import { orderNumber } from "@/data/domain/orders";
import { getOrderStatusBadgeClass, getOrderStatusLabel } from "@/data/domain/status";
import { useTableOrderHistory } from "@/data/restaurant/hooks";
import type { RestaurantTableState, TableHistoryEntry } from "@/data/restaurant/types";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/ui/card";
import { mergeClassNames } from "@/ui/merge-class-names";
import { QueryState } from "@/ui/query-state";

const CLOSED = new Set(["COMPLETED", "CANCELLED"]);

function createdText(createdAt: string | null): string {
  if (!createdAt) return "";
  return new Date(createdAt).toLocaleString("es-AR", { dateStyle: "short", timeStyle: "short" });
}

function HistoryRow(props: { entry: TableHistoryEntry; current: boolean; onOpen: () => void }) {
  const { entry } = props;
  return (
    <div
      role="button"
      tabIndex={0}
      onClick={props.onOpen}
      onKeyDown={(event) => {
        if (event.key === "Enter" || event.key === " ") {
          event.preventDefault();
          props.onOpen();
        }
      }}
      className={mergeClassNames(
        "flex cursor-pointer items-center justify-between gap-2 rounded-md border p-2 text-sm hover:bg-muted",
        props.current && "border-l-4 border-l-primary",
      )}
    >
      <div className="space-y-1">
        <p className="flex items-center gap-2 font-medium">
          #{orderNumber({ id: entry.order_id, local_id: entry.local_id })}
          {props.current && <Badge>ACTUAL</Badge>}
          <Badge className={getOrderStatusBadgeClass(entry.status)}>
            {getOrderStatusLabel(entry.status)}
          </Badge>
        </p>
        <p className="text-xs text-muted-foreground">{createdText(entry.created_at)}</p>
      </div>
      {/* Two decimals, written as every other amount of the system is ("$ 3.086,25"); an
          unknown total is no amount at all. */}
      <span className="font-medium">
        {entry.total_amount === null ? "-" : formatCurrency(entry.total_amount, 2)}
      </span>
    </div>
  );
}

export function TableHistoryPanel(props: {
  client: BackendClient;
  tableId: number | null;
  tables: readonly RestaurantTableState[];
  onNewOrder: (tableId: number) => void;
  onOpenOrder: (orderId: number) => void;
}) {
  const history = useTableOrderHistory(props.client, props.tableId, 0, 10);
  if (props.tableId === null)
    return (
      <Card className="h-[600px]">
        <CardContent className="flex h-full items-center justify-center text-center text-sm text-muted-foreground">
          Selecciona una mesa para ver su historial de órdenes.
        </CardContent>
      </Card>
    );
  const tableId = props.tableId;
  const table = props.tables.find((candidate) => candidate.id === tableId);
  const entries = history.data?.data ?? [];
  const newest = entries[0];
  const hasCurrent = newest !== undefined && !CLOSED.has(newest.status);
  // Only a read that has answered can say the table is free: while it loads, or after it
  // failed, a new order could be a second one on an occupied table.
  const isFree = history.isSuccess && !history.isFetching && !hasCurrent;
  return (
    <Card className="flex h-[600px] flex-col">
      <CardHeader className="flex flex-row items-center justify-between">
        <CardTitle>{table ? `Historial: ${table.name}` : "Historial de Mesa"}</CardTitle>
        <Button
          variant="ghost"
          size="icon"
          aria-label="Refrescar historial"
          disabled={history.isFetching}
          onClick={() => void history.refetch()}
        >
          <RefreshCw className={history.isFetching ? "animate-spin" : undefined} />
        </Button>
      </CardHeader>
      <CardContent className="flex-1 space-y-2 overflow-y-auto">
        {isFree && (
          <Button className="w-full" onClick={() => props.onNewOrder(tableId)}>
            Crear nueva orden
          </Button>
        )}
        <QueryState
          read={history}
          loading={<p className="text-sm text-muted-foreground">Cargando...</p>}
          failure="No se pudo cargar el historial de la mesa."
          isEmpty={entries.length === 0}
          empty={<p className="text-sm text-muted-foreground">Sin órdenes previas.</p>}
        >
          {entries.map((entry, index) => (
            <HistoryRow
              key={entry.order_id}
              entry={entry}
              current={index === 0 && hasCurrent}
              onOpen={() => props.onOpenOrder(entry.order_id)}
            />
          ))}
        </QueryState>
      </CardContent>
    </Card>
  );
}
