// The page of items with its sortable columns, row actions and pager.
import { ChevronDown, ChevronUp, Package } from "lucide-react";
import type { AdminItem } from "@/data/catalog/types";
import { formatCurrency } from "@/data/domain";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { DropdownMenuItem } from "@/ui/dropdown-menu";
import { EmptyState } from "@/ui/empty-state";
import { HeaderMenu } from "@/ui/header-menu";
import { LoadFailure, type ReadState } from "@/ui/query-state";
import { RowActionsMenu } from "@/ui/row-actions-menu";
import { TablePager } from "@/ui/table-pager";
import {
  Table,
  TableBody,
  TableCell,
  TableHead,
  TableHeader,
  TableName,
  TableRow,
  WIDE_WINDOW_COLUMN,
} from "@/ui/table";
import { mergeClassNames } from "@/ui/merge-class-names";
import type { CatalogSearchKey, CatalogSortColumn } from "./catalog-search";

type Direction = "asc" | "desc";

const SORT_ENTRIES: Record<CatalogSortColumn, [string, string]> = {
  name: ["A-Z (Ascendente)", "Z-A (Descendente)"],
  price: ["Menor a Mayor", "Mayor a Menor"],
  is_active: ["Activos primero", "Inactivos primero"],
};

function SortMenu({
  column,
  label,
  sortBy,
  sortDirection,
  onSortChange,
}: {
  column: CatalogSortColumn;
  label: string;
  sortBy: CatalogSortColumn;
  sortDirection: Direction;
  onSortChange: (column: CatalogSortColumn, direction: Direction) => void;
}) {
  const current = sortBy === column;
  const [ascending, descending] = SORT_ENTRIES[column];
  const Chevron = current && sortDirection === "asc" ? ChevronUp : ChevronDown;
  return (
    <HeaderMenu
      label={label}
      icon={<Chevron className="size-3.5" />}
      className={mergeClassNames(current && "text-foreground")}
      options={[
        ["asc", ascending],
        ["desc", descending],
      ]}
      selected={current ? sortDirection : undefined}
      onSelect={(direction) => onSortChange(column, direction)}
    />
  );
}

export function ItemKindBadge({ name }: { name: string | null | undefined }) {
  return <Badge variant="outline">{name ?? "Simple"}</Badge>;
}

export interface CatalogItemsTableProps {
  rows: readonly AdminItem[];
  read: ReadState;
  filtered: boolean;
  page: number;
  totalPages: number;
  sortBy?: CatalogSortColumn;
  sortDirection?: Direction;
  onSortChange: (column: CatalogSortColumn, direction: Direction) => void;
  handleFilterChange: (key: CatalogSearchKey, value: number) => void;
  clearFilters: () => void;
  handleEdit: (item: AdminItem) => void;
  handleDelete: (itemId: number) => void;
  handleActivate: (itemId: number) => void;
}

export function CatalogItemsTable({
  rows,
  read,
  filtered,
  page,
  totalPages,
  sortBy = "name",
  sortDirection = "desc",
  onSortChange,
  handleFilterChange,
  clearFilters,
  handleEdit,
  handleDelete,
  handleActivate,
}: CatalogItemsTableProps) {
  if (read.isLoading)
    return <p className="py-8 text-center text-muted-foreground">Cargando catálogo...</p>;
  if (read.isError) return <LoadFailure message="No se pudo cargar el catálogo." read={read} />;
  if (rows.length === 0) {
    return filtered ? (
      <EmptyState
        variant="minimal"
        icon={Package}
        title="No se encontraron artículos"
        description="Intenta cambiar los términos de búsqueda o filtros."
        action={
          <Button variant="outline" onClick={clearFilters}>
            Limpiar filtros
          </Button>
        }
      />
    ) : (
      <EmptyState
        variant="minimal"
        icon={Package}
        title="El catálogo está vacío"
        description="Comienza agregando productos a tu catálogo de ventas."
      />
    );
  }
  const sort = { sortBy, sortDirection, onSortChange };
  return (
    <div className="flex flex-col gap-3">
      {/* The columns keep their widths whatever the names, and the name takes what is left, so
          the price, the state and the menu stay in view. */}
      <Table className="table-fixed">
        <TableHeader>
          <TableRow>
            <TableHead>
              <SortMenu column="name" label="Nombre" {...sort} />
            </TableHead>
            <TableHead className={`w-28 ${WIDE_WINDOW_COLUMN}`}>Tipo</TableHead>
            <TableHead className={`w-36 ${WIDE_WINDOW_COLUMN}`}>Categoría</TableHead>
            <TableHead className="w-28 text-right">
              <SortMenu column="price" label="Precio" {...sort} />
            </TableHead>
            <TableHead className="w-28 text-center">
              <SortMenu column="is_active" label="Estado" {...sort} />
            </TableHead>
            <TableHead className="w-14" />
          </TableRow>
        </TableHeader>
        <TableBody>
          {rows.map((item) => (
            <TableRow key={item.id}>
              <TableCell className="font-medium">
                <TableName name={item.name} />
              </TableCell>
              <TableCell className={WIDE_WINDOW_COLUMN}>
                <ItemKindBadge name={item.kind?.name} />
              </TableCell>
              <TableCell className={`truncate ${WIDE_WINDOW_COLUMN}`} title={item.category?.name}>
                {item.category?.name ?? "—"}
              </TableCell>
              <TableCell className="text-right">
                {item.allow_open_price ? (
                  <span className="text-muted-foreground italic">Variable</span>
                ) : item.price === null ? (
                  // No price of its own: at the till the cashier types one.
                  <span className="text-muted-foreground">—</span>
                ) : (
                  formatCurrency(item.price)
                )}
              </TableCell>
              <TableCell className="text-center">
                <Badge
                  className={
                    item.is_active ? "bg-green-100 text-green-700" : "bg-orange-100 text-orange-700"
                  }
                >
                  {item.is_active ? "Activo" : "Pausado"}
                </Badge>
              </TableCell>
              <TableCell className="text-right">
                <RowActionsMenu>
                  <DropdownMenuItem onSelect={() => handleEdit(item)}>Editar</DropdownMenuItem>
                  {item.is_active ? (
                    <DropdownMenuItem
                      className="text-destructive"
                      onSelect={() => handleDelete(item.id)}
                    >
                      Desactivar
                    </DropdownMenuItem>
                  ) : (
                    <DropdownMenuItem
                      className="text-green-600"
                      onSelect={() => handleActivate(item.id)}
                    >
                      Activar
                    </DropdownMenuItem>
                  )}
                </RowActionsMenu>
              </TableCell>
            </TableRow>
          ))}
        </TableBody>
      </Table>
      {totalPages > 1 && (
        <TablePager
          page={page}
          totalPages={totalPages}
          onPageChange={(next) => handleFilterChange("page", next)}
        />
      )}
    </div>
  );
}
