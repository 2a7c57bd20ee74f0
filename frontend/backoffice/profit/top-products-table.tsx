// The ranked products of the report's filters: sorted by a figure, searched by name, paged.
import { ArrowDown, ArrowUpDown, ChevronRight, Search } from "lucide-react";
import { useState } from "react";
import type { BackendClient } from "@/data/client";
import { formatCount } from "@/data/domain/figures";
import { formatCurrency } from "@/data/domain/money";
import { formatStock } from "@/data/domain/units";
import { useCatalogTopProducts } from "@/data/reports/hooks";
import type { CatalogReportFilters, SortDirection, TopProductRow } from "@/data/reports/types";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/ui/card";
import { HeaderMenu } from "@/ui/header-menu";
import { Input } from "@/ui/input";
import { mergeClassNames } from "@/ui/merge-class-names";
import { QueryState } from "@/ui/query-state";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";
import { formatPercent } from "../format-percent";
import { ProductDetailsDialog } from "./product-details-dialog";

const PAGE_SIZE = 10;

type SortColumn = "quantitySold" | "grossRevenue" | "netProfit" | "margin";

const SORTS: Record<SortColumn, { label: string; title: string; desc: string; asc: string }> = {
  quantitySold: {
    label: "Cantidad Vendida",
    title: " cantidad vendida",
    desc: "Mayor cantidad (Top)",
    asc: "Menor cantidad",
  },
  grossRevenue: {
    label: "Ingreso Bruto",
    title: " ingreso bruto",
    desc: "Mayor ingreso (Top)",
    asc: "Menor ingreso",
  },
  netProfit: {
    label: "Ganancia Neta",
    title: " ganancia neta",
    desc: "Mayor ganancia (Top)",
    asc: "Menor ganancia",
  },
  margin: {
    label: "Margen",
    title: " margen (%)",
    desc: "Mayor margen (Top)",
    asc: "Menor margen",
  },
};

const RANK_COLOURS = ["bg-yellow-400", "bg-slate-300", "bg-amber-700 text-white"];

export function TopProductsTable(props: { client: BackendClient; filters: CatalogReportFilters }) {
  const [sort, setSort] = useState<{ column: SortColumn; direction: SortDirection }>({
    column: "grossRevenue",
    direction: "desc",
  });
  const [search, setSearch] = useState("");
  const [page, setPage] = useState(1);
  const [chosen, setChosen] = useState<TopProductRow | null>(null);
  const query = useCatalogTopProducts(
    props.client,
    props.filters,
    sort.column,
    sort.direction,
    page,
    PAGE_SIZE,
    search,
  );
  const rows = query.data?.items ?? [];
  const totalCount = query.data?.totalCount ?? 0;
  const pages = Math.max(1, Math.ceil(totalCount / PAGE_SIZE));
  const busy = query.isFetching;

  const sortHead = (column: SortColumn) => {
    const active = sort.column === column;
    const Icon = active ? ArrowDown : ArrowUpDown;
    return (
      <TableHead key={column}>
        <HeaderMenu
          label={SORTS[column].label}
          icon={<Icon className={active && sort.direction === "asc" ? "rotate-180" : undefined} />}
          options={[
            ["desc", SORTS[column].desc],
            ["asc", SORTS[column].asc],
          ]}
          selected={active ? sort.direction : undefined}
          onSelect={(direction) => {
            setSort({ column, direction });
            setPage(1);
          }}
        />
      </TableHead>
    );
  };

  return (
    <Card>
      <CardHeader className="flex flex-row flex-wrap items-center justify-between gap-2">
        <CardTitle>
          Productos con {sort.direction === "desc" ? "mayor" : "menor"}
          {SORTS[sort.column].title}
        </CardTitle>
        <div className="relative w-72">
          <Search className="absolute top-2.5 left-2 size-4 text-muted-foreground" />
          <Input
            className="pl-8"
            placeholder="Buscar producto por nombre..."
            value={search}
            onChange={(event) => {
              setSearch(event.target.value);
              setPage(1);
            }}
          />
        </div>
      </CardHeader>
      <CardContent className="space-y-3">
        <Table>
          <TableHeader>
            <TableRow>
              <TableHead>#</TableHead>
              <TableHead>Producto</TableHead>
              <TableHead>Categoría</TableHead>
              {(Object.keys(SORTS) as SortColumn[]).map(sortHead)}
              <TableHead />
            </TableRow>
          </TableHeader>
          <TableBody>
            <QueryState
              read={query}
              failure="No se pudo cargar el ranking de productos."
              frame={(state) => (
                <TableRow>
                  <TableCell colSpan={8}>{state}</TableCell>
                </TableRow>
              )}
              loading="Cargando..."
              isEmpty={rows.length === 0}
              empty="No se encontraron productos."
            >
              {rows.map((row) => (
                <TableRow
                  key={row.global_rank}
                  className="group cursor-pointer"
                  onClick={() => setChosen(row)}
                >
                  <TableCell>
                    <span
                      className={mergeClassNames(
                        "inline-flex size-6 items-center justify-center rounded-full bg-muted text-xs",
                        RANK_COLOURS[row.global_rank - 1],
                      )}
                    >
                      {row.global_rank}
                    </span>
                  </TableCell>
                  <TableCell className="max-w-48 truncate" title={row.name}>
                    {row.name}
                  </TableCell>
                  <TableCell>
                    {row.category && (
                      <Badge variant="outline" className="text-[10px] uppercase">
                        {row.category}
                      </Badge>
                    )}
                  </TableCell>
                  <TableCell>{formatStock(row.quantitySold, row.baseUnit)}</TableCell>
                  <TableCell>{formatCurrency(row.grossRevenue)}</TableCell>
                  <TableCell className="text-emerald-600">
                    {formatCurrency(row.netProfit)}
                  </TableCell>
                  <TableCell>
                    {row.allow_open_price ? (
                      "Variable"
                    ) : (
                      <Badge variant="secondary">{formatPercent(row.margin)}%</Badge>
                    )}
                  </TableCell>
                  <TableCell>
                    <ChevronRight
                      aria-hidden
                      className="size-4 text-muted-foreground opacity-0 transition-opacity group-hover:opacity-100"
                    />
                  </TableCell>
                </TableRow>
              ))}
            </QueryState>
          </TableBody>
        </Table>
        <div className="flex items-center justify-between text-sm text-muted-foreground">
          <span>
            Mostrando {rows.length} de {formatCount(totalCount)} productos
          </span>
          <div className="flex items-center gap-2">
            <Button
              variant="outline"
              size="sm"
              disabled={page <= 1 || busy}
              onClick={() => setPage(page - 1)}
            >
              Anterior
            </Button>
            <span>
              Página {page} de {pages}
            </span>
            <Button
              variant="outline"
              size="sm"
              disabled={page >= pages || busy}
              onClick={() => setPage(page + 1)}
            >
              Siguiente
            </Button>
          </div>
        </div>
      </CardContent>
      {chosen && (
        <ProductDetailsDialog
          client={props.client}
          filters={props.filters}
          product={chosen}
          onClose={() => setChosen(null)}
        />
      )}
    </Card>
  );
}
