// The item's stock in each branch, read only.
import type { BackendClient } from "@/data/client";
import { useItemStockByBranch } from "@/data/inventory/hooks";
import type { ItemBranchStock } from "@/data/inventory/types";
import { Badge } from "@/ui/badge";
import { QueryState } from "@/ui/query-state";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";

const EMERALD = "bg-emerald-100 text-emerald-700";

export function ItemStockTab({ client, itemId }: { client: BackendClient; itemId: number }) {
  const stock = useItemStockByBranch(client, itemId);
  const rows = stock.data ?? [];
  return (
    <QueryState
      read={stock}
      failure="No se pudo cargar el stock del artículo."
      frame={(state) => <div className="py-4 text-sm text-muted-foreground">{state}</div>}
      loading="Cargando información de stock..."
      isEmpty={rows.length === 0}
      empty="Este artículo no está asignado a ninguna sucursal."
    >
      <StockByBranchTable rows={rows} />
    </QueryState>
  );
}

function StockByBranchTable({ rows }: { rows: readonly ItemBranchStock[] }) {
  return (
    <Table>
      <TableHeader>
        <TableRow>
          <TableHead>Sucursal</TableHead>
          <TableHead className="text-right">Stock Actual</TableHead>
          <TableHead>Estado</TableHead>
          <TableHead>Permite Sobreventa</TableHead>
        </TableRow>
      </TableHeader>
      <TableBody>
        {rows.map((row) => (
          <TableRow key={row.branch_id}>
            <TableCell>{row.branch_name}</TableCell>
            <TableCell className="text-right">{row.current_stock}</TableCell>
            <TableCell>
              <Badge
                variant="outline"
                className={row.is_active ? EMERALD : "text-muted-foreground"}
              >
                {row.is_active ? "Activo" : "Inactivo"}
              </Badge>
            </TableCell>
            <TableCell>
              <span
                className={row.allow_negative_stock ? "text-emerald-700" : "text-muted-foreground"}
              >
                {row.allow_negative_stock ? "Sí" : "No"}
              </span>
            </TableCell>
          </TableRow>
        ))}
      </TableBody>
    </Table>
  );
}
