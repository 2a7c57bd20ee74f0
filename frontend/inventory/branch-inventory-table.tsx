import { ArrowUpDownIcon, BoxesIcon, FilterIcon } from "lucide-react";
import { useState } from "react";
import { formatQuantity } from "@/data/domain";
import type { BranchStockRow } from "@/data/inventory/types";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Checkbox } from "@/ui/checkbox";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@/ui/dropdown-menu";
import { EmptyState } from "@/ui/empty-state";
import { HeaderMenu } from "@/ui/header-menu";
import { mergeClassNames } from "@/ui/merge-class-names";
import { QueryState, type ReadState } from "@/ui/query-state";
import { RowActionsMenu } from "@/ui/row-actions-menu";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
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

export type FlagFilter = "ALL" | "YES" | "NO";
export type StockSortColumn = "name" | "current_stock";
export type SortDirection = "asc" | "desc";
export type BulkAction = "adjust" | "transfer";

export interface BranchInventoryTableProps {
  rows: readonly BranchStockRow[];
  read: ReadState;
  selectedBranchId: number | null;
  search: string;
  page: number;
  totalPages: number;
  onPageChange: (page: number) => void;
  onQuickAdjust: (row: BranchStockRow) => void;
  onTransfer: (row: BranchStockRow) => void;
  onOversell: (row: BranchStockRow) => void;
  onToggleActive: (row: BranchStockRow) => void;
  sortBy: StockSortColumn;
  sortDirection: SortDirection;
  onSortChange: (sortBy: StockSortColumn, direction: SortDirection) => void;
  branchCount: number;
  onBulkAction: (action: BulkAction, itemIds: number[]) => void;
  oversellFilter: FlagFilter;
  onOversellFilterChange: (filter: FlagFilter) => void;
  activeFilter: FlagFilter;
  onActiveFilterChange: (filter: FlagFilter) => void;
}

// Red only where it warns of something: a set, non-zero reorder level reached by an item the
// till may not sell below zero.
export function isBelowReorderLevel(row: BranchStockRow): boolean {
  return !!row.reorder_level && row.current_stock <= row.reorder_level && !row.allow_negative_stock;
}

function SortMenu({
  label,
  column,
  entries,
  sortBy,
  sortDirection,
  onSortChange,
}: {
  label: string;
  column: StockSortColumn;
  entries: [string, string];
  sortBy: StockSortColumn;
  sortDirection: SortDirection;
  onSortChange: (sortBy: StockSortColumn, direction: SortDirection) => void;
}) {
  const current = sortBy === column;
  return (
    <HeaderMenu
      label={label}
      icon={<ArrowUpDownIcon />}
      className="-ml-3"
      active={current}
      options={[
        ["asc", entries[0]],
        ["desc", entries[1]],
      ]}
      selected={current ? sortDirection : undefined}
      onSelect={(direction) => onSortChange(column, direction)}
    />
  );
}

function FilterMenu({
  value,
  onChange,
  disabled,
  headers,
  entries,
}: {
  value: FlagFilter;
  onChange: (filter: FlagFilter) => void;
  disabled: boolean;
  headers: Record<FlagFilter, string>;
  entries: [string, string];
}) {
  return (
    <HeaderMenu
      label={headers[value]}
      icon={<FilterIcon />}
      className="-ml-3"
      active={value !== "ALL"}
      disabled={disabled}
      options={[
        ["ALL", "Todos"],
        ["YES", entries[0]],
        ["NO", entries[1]],
      ]}
      selected={value}
      onSelect={onChange}
    />
  );
}

export function BranchInventoryTable(props: BranchInventoryTableProps) {
  const { rows, selectedBranchId, branchCount } = props;
  const [selected, setSelected] = useState<ReadonlySet<number>>(new Set());
  const [bulkAction, setBulkAction] = useState<BulkAction | "">("");

  if (!selectedBranchId) {
    return (
      <p className="py-12 text-center text-muted-foreground">
        Por favor, selecciona una sucursal para ver el inventario.
      </p>
    );
  }

  const pageIds = rows.map((row) => row.item_id);
  const tickedOnPage = pageIds.filter((id) => selected.has(id)).length;
  const allTicked = pageIds.length > 0 && tickedOnPage === pageIds.length;
  const toggle = (ids: number[], on: boolean) =>
    setSelected((current) => {
      const next = new Set(current);
      for (const id of ids) {
        if (on) next.add(id);
        else next.delete(id);
      }
      return next;
    });

  return (
    <div className="space-y-3">
      {selected.size > 0 && (
        <div className="flex flex-wrap items-center gap-3 rounded-md border bg-muted/50 p-2 text-sm">
          <span className="font-medium">Seleccionados {selected.size}</span>
          <span>Acción masiva:</span>
          <Select value={bulkAction} onValueChange={(value) => setBulkAction(value as BulkAction)}>
            <SelectTrigger className="w-48" aria-label="Acción masiva">
              <SelectValue placeholder="Seleccionar..." />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value="adjust">Ajuste de Stock</SelectItem>
              {branchCount > 1 && <SelectItem value="transfer">Transferencia Masiva</SelectItem>}
            </SelectContent>
          </Select>
          <Button
            size="sm"
            disabled={!bulkAction}
            onClick={() => {
              if (!bulkAction) return;
              props.onBulkAction(bulkAction, [...selected]);
              setBulkAction("");
            }}
          >
            Continuar
          </Button>
        </div>
      )}
      {/* The columns keep their widths whatever the names, and the name takes what is left, so
          the stock, its settings and the menu stay in view. */}
      <Table className="table-fixed">
        <TableHeader>
          <TableRow>
            <TableHead className="w-10">
              <Checkbox
                aria-label="Select all"
                checked={allTicked ? true : tickedOnPage > 0 ? "indeterminate" : false}
                onCheckedChange={(checked) => toggle(pageIds, checked === true)}
              />
            </TableHead>
            <TableHead>
              <SortMenu
                label="Nombre"
                column="name"
                entries={["A-Z (Ascendente)", "Z-A (Descendente)"]}
                sortBy={props.sortBy}
                sortDirection={props.sortDirection}
                onSortChange={props.onSortChange}
              />
            </TableHead>
            <TableHead className={`w-36 ${WIDE_WINDOW_COLUMN}`}>Categoría</TableHead>
            <TableHead className="w-24 text-right lg:w-32">
              <SortMenu
                label="Stock Actual"
                column="current_stock"
                entries={["Menor a Mayor", "Mayor a Menor"]}
                sortBy={props.sortBy}
                sortDirection={props.sortDirection}
                onSortChange={props.onSortChange}
              />
            </TableHead>
            <TableHead className="w-28">
              <FilterMenu
                value={props.oversellFilter}
                onChange={props.onOversellFilterChange}
                disabled={!selectedBranchId}
                headers={{
                  ALL: "Permitir Sobreventa",
                  YES: "Sobreventa: Sí",
                  NO: "Sobreventa: No",
                }}
                entries={["Permitir sobreventa: Sí", "Permitir sobreventa: No"]}
              />
            </TableHead>
            <TableHead className="w-28">
              <FilterMenu
                value={props.activeFilter}
                onChange={props.onActiveFilterChange}
                disabled={!selectedBranchId}
                headers={{ ALL: "Control de Stock", YES: "Control: Sí", NO: "Control: No" }}
                entries={["Control de stock: Activado", "Control de stock: Desactivado"]}
              />
            </TableHead>
            <TableHead className="w-14" />
          </TableRow>
        </TableHeader>
        <TableBody>
          <QueryState
            read={props.read}
            failure="No se pudo cargar el inventario."
            frame={(state) => (
              <TableRow>
                <TableCell colSpan={7}>{state}</TableCell>
              </TableRow>
            )}
            loading={
              <p className="py-12 text-center text-muted-foreground">Cargando inventario...</p>
            }
            isEmpty={rows.length === 0}
            empty={
              <EmptyState
                variant="minimal"
                icon={BoxesIcon}
                title={
                  props.search ? "No se encontraron productos" : "No hay inventario configurado"
                }
                description={
                  props.search
                    ? "Intenta cambiar los términos de búsqueda."
                    : "No hay existencias configuradas para los productos en esta sucursal."
                }
              />
            }
          >
            {rows.map((row) => {
              const ticked = selected.has(row.item_id);
              return (
                <TableRow
                  key={row.item_id}
                  data-state={ticked ? "selected" : undefined}
                  className={mergeClassNames(
                    ticked && "bg-primary/5 shadow-[inset_3px_0_0_var(--color-primary)]",
                    !row.is_active && "opacity-60",
                  )}
                >
                  <TableCell>
                    <Checkbox
                      aria-label="Select row"
                      checked={ticked}
                      onCheckedChange={(checked) => toggle([row.item_id], checked === true)}
                    />
                  </TableCell>
                  <TableCell className="font-medium">
                    <div className="flex items-center gap-2">
                      <TableName name={row.item.name} className="min-w-0" />
                      {!row.is_active && (
                        <Badge variant="destructive" className="px-1.5 py-0 text-[10px]">
                          Inactivo
                        </Badge>
                      )}
                    </div>
                  </TableCell>
                  <TableCell
                    className={`truncate ${WIDE_WINDOW_COLUMN}`}
                    title={row.item.category?.name}
                  >
                    {row.item.category?.name ?? "—"}
                  </TableCell>
                  <TableCell
                    className={mergeClassNames(
                      "text-right whitespace-normal tabular-nums",
                      isBelowReorderLevel(row) && "font-semibold text-destructive",
                    )}
                  >
                    {formatQuantity(row.current_stock, row.item.base_unit)}
                  </TableCell>
                  <TableCell>
                    <button type="button" onClick={() => props.onOversell(row)}>
                      {row.allow_negative_stock ? (
                        <Badge className="bg-emerald-100 text-emerald-800">SÍ</Badge>
                      ) : (
                        <Badge variant="outline">NO</Badge>
                      )}
                    </button>
                  </TableCell>
                  <TableCell>
                    <DropdownMenu>
                      <DropdownMenuTrigger asChild>
                        <button type="button">
                          {row.is_active ? (
                            <Badge
                              className="bg-green-100 text-green-800"
                              title="Activo: Registra stock y ventas"
                            >
                              Activado
                            </Badge>
                          ) : (
                            <Badge
                              className="bg-orange-100 text-orange-800"
                              title="Inactivo: Movimientos congelados"
                            >
                              Desactivado
                            </Badge>
                          )}
                        </button>
                      </DropdownMenuTrigger>
                      <DropdownMenuContent>
                        <ActiveToggleItem row={row} onToggle={props.onToggleActive} />
                      </DropdownMenuContent>
                    </DropdownMenu>
                  </TableCell>
                  <TableCell>
                    <RowActionsMenu label={`Acciones de ${row.item.name}`}>
                      <DropdownMenuItem onSelect={() => props.onQuickAdjust(row)}>
                        Ajuste rápido
                      </DropdownMenuItem>
                      {branchCount > 1 && (
                        <DropdownMenuItem onSelect={() => props.onTransfer(row)}>
                          Transferir stock
                        </DropdownMenuItem>
                      )}
                      <DropdownMenuItem onSelect={() => props.onOversell(row)}>
                        {row.allow_negative_stock ? "Bloquear sobreventa" : "Permitir sobreventa"}
                      </DropdownMenuItem>
                      <ActiveToggleItem row={row} onToggle={props.onToggleActive} />
                    </RowActionsMenu>
                  </TableCell>
                </TableRow>
              );
            })}
          </QueryState>
        </TableBody>
      </Table>
      {props.totalPages > 1 && (
        <TablePager
          page={props.page}
          totalPages={props.totalPages}
          onPageChange={props.onPageChange}
        />
      )}
    </div>
  );
}

function ActiveToggleItem({
  row,
  onToggle,
}: {
  row: BranchStockRow;
  onToggle: (row: BranchStockRow) => void;
}) {
  return row.is_active ? (
    <DropdownMenuItem variant="destructive" onSelect={() => onToggle(row)}>
      Desactivar control
    </DropdownMenuItem>
  ) : (
    <DropdownMenuItem className="text-emerald-600" onSelect={() => onToggle(row)}>
      Activar
    </DropdownMenuItem>
  );
}
