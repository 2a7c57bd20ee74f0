// The item's stock in each branch, read only.
import type { BackendClient } from "@/data/client";
import { useItemStockByBranch } from "@/data/inventory/hooks";
import { Badge } from "@/ui/badge";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";

const EMERALD = "bg-emerald-100 text-emerald-700";

export function ItemStockTab({ client, itemId }: { client: BackendClient; itemId: number }) {
  const stock = useItemStockByBranch(client, itemId);
  if (stock.isLoading) {
    return <p className="py-4 text-sm text-muted-foreground">Cargando información de stock...</p>;
  }
  const rows = stock.data ?? [];
  if (rows.length === 0) {
    return (
      <p className="py-4 text-sm text-muted-foreground">
        Este artículo no está asignado a ninguna sucursal.
      </p>
    );
  }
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
