// One product's figures for the report's filters: orders, margin, quantities, what sells with
// it and its sales by day of the week.
import { Info } from "lucide-react";
import { Bar, BarChart, ResponsiveContainer, Tooltip as ChartTooltip, XAxis } from "recharts";
import type { BackendClient } from "@/data/client";
import { formatCount } from "@/data/domain/figures";
import { formatCurrency } from "@/data/domain/money";
import { formatAverageQuantity, formatDayAverageQuantity } from "@/data/domain/units";
import { useCatalogProductDetails } from "@/data/reports/hooks";
import type { CatalogReportFilters, TopProductRow } from "@/data/reports/types";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "@/ui/dialog";
import { mergeClassNames } from "@/ui/merge-class-names";
import { QueryState } from "@/ui/query-state";
import { Skeleton } from "@/ui/skeleton";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/ui/tooltip";
import { formatPercent } from "../format-percent";

export function ProductDetailsDialog(props: {
  client: BackendClient;
  filters: CatalogReportFilters;
  product: TopProductRow;
  onClose: () => void;
}) {
  const { product } = props;
  const query = useCatalogProductDetails(props.client, props.filters, product.id);
  const details = query.data;
  // The three shared most often, whatever else the answer holds.
  const associations = [...(details?.frequentAssociations ?? [])]
    .sort((a, b) => b.percentage - a.percentage)
    .slice(0, 3);
  const metric = (label: string, value: string, hint?: string, valueClassName?: string) => (
    <div className="rounded-md border p-3" title={hint}>
      <p className="text-xs text-muted-foreground">{label}</p>
      <p className={mergeClassNames("text-lg font-semibold", valueClassName)}>{value}</p>
    </div>
  );
  return (
    <Dialog open onOpenChange={(open) => !open && props.onClose()}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-[640px]">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            {product.name}
            {product.category && <Badge variant="outline">{product.category}</Badge>}
          </DialogTitle>
        </DialogHeader>
        {/* A failed read shows its failure: zeros would read as a product that never sold. */}
        <QueryState
          read={query}
          loading={<Skeleton className="h-64 w-full" />}
          failure="No se pudo cargar el detalle del producto."
        >
          <div className="space-y-4">
            <p className="font-medium">Métricas de Rendimiento</p>
            <div className="grid grid-cols-2 gap-2">
              {metric("Total Órdenes", formatCount(details?.totalOrders ?? 0))}
              {metric(
                "Margen Producto",
                product.allow_open_price ? "Variable" : `${formatPercent(details?.margin ?? 0)}%`,
              )}
              {metric(
                "Cant. Promedio x Orden",
                formatAverageQuantity(details?.avgQtyPerOrder ?? 0, product.baseUnit),
                "Cant. Promedio Vendida por Orden",
              )}
              {metric(
                "Ganancia Prom. x Orden",
                details ? formatCurrency(details.avgProfitPerOrder ?? 0) : "$0",
                "Ganancia Promedio por Orden",
                "text-emerald-600",
              )}
            </div>
            <div className="flex items-center gap-1">
              <p className="font-medium">Comprados Juntos Frecuentemente (Top 3)</p>
              <TooltipProvider>
                <Tooltip>
                  <TooltipTrigger asChild>
                    <button
                      type="button"
                      aria-label="Información"
                      className="text-muted-foreground"
                    >
                      <Info className="size-4" />
                    </button>
                  </TooltipTrigger>
                  <TooltipContent className="max-w-64">
                    Indica qué porcentaje de las órdenes de este producto también incluyeron el
                    artículo asociado.
                  </TooltipContent>
                </Tooltip>
              </TooltipProvider>
            </div>
            {associations.length === 0 ? (
              <p className="text-sm text-muted-foreground">
                Sin asociaciones frecuentes en este trimestre
              </p>
            ) : (
              associations.map((association) => (
                <div key={association.name} className="rounded-md border p-2 text-sm">
                  <div className="flex justify-between">
                    <span>{association.name}</span>
                    <span title="Porcentaje de órdenes compartidas">
                      {formatPercent(association.percentage)}% de órdenes
                    </span>
                  </div>
                  <div className="mt-1 h-1.5 rounded bg-muted">
                    <div
                      className="h-full rounded bg-primary"
                      style={{ width: `${Math.min(100, association.percentage)}%` }}
                    />
                  </div>
                </div>
              ))
            )}
            <p className="font-medium">Tendencia de Ventas (Promedio por día)</p>
            <ResponsiveContainer width="100%" height={220}>
              <BarChart data={details?.salesTrend ?? []}>
                <XAxis dataKey="dayOfWeek" fontSize={12} tickLine={false} axisLine={false} />
                <ChartTooltip
                  formatter={(value) => [
                    formatDayAverageQuantity(Number(value), product.baseUnit),
                    "Promedio",
                  ]}
                />
                <Bar dataKey="avgQuantitySold" fill="var(--primary)" radius={[4, 4, 0, 0]} />
              </BarChart>
            </ResponsiveContainer>
          </div>
        </QueryState>
        <Button variant="outline" onClick={props.onClose}>
          Cerrar Detalle
        </Button>
      </DialogContent>
    </Dialog>
  );
}
