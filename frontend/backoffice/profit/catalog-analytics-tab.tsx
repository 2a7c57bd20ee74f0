// "Análisis de Productos": revenue by category and the catalog's rotation, units per ticket
// and margin for the report's filters.
import { Cell, Pie, PieChart, ResponsiveContainer, Tooltip } from "recharts";
import type { BackendClient } from "@/data/client";
import { formatCurrency } from "@/data/domain/money";
import { useCatalogCategoriesDistribution, useCatalogKpis } from "@/data/reports/hooks";
import {
  catalogKpisSchema,
  type CatalogReportFilters,
  type CategoryRevenue,
} from "@/data/reports/types";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import { LoadFailure, QueryState } from "@/ui/query-state";
import { formatPercent } from "../format-percent";
import { TopProductsTable } from "./top-products-table";

export const categoryPalette = [
  "#10b981",
  "#3b82f6",
  "#8b5cf6",
  "#ec4899",
  "#f59e0b",
  "#06b6d4",
  "#f43f5e",
  "#6366f1",
  "#14b8a6",
  "#84cc16",
];

export interface CategorySlice extends CategoryRevenue {
  colour: string;
  // The slice's share of the five drawn, as a whole percentage.
  share: number;
}

export function topCategories(entries: readonly CategoryRevenue[]): CategorySlice[] {
  const top = [...entries].sort((a, b) => b.value - a.value).slice(0, 5);
  const total = top.reduce((sum, entry) => sum + entry.value, 0);
  return top.map((entry, index) => ({
    ...entry,
    colour: categoryPalette[index % categoryPalette.length] ?? "#94a3b8",
    share: total > 0 ? Math.round((entry.value / total) * 100) : 0,
  }));
}

function CategoryDistributionCard(props: { client: BackendClient; filters: CatalogReportFilters }) {
  const query = useCatalogCategoriesDistribution(props.client, props.filters);
  const slices = topCategories(query.data ?? []);
  return (
    <Card className="lg:col-span-2">
      <CardHeader>
        <CardTitle>Distribución por Categoría (Gross Revenue)</CardTitle>
      </CardHeader>
      <CardContent>
        <QueryState
          read={query}
          failure="No se pudo cargar la distribución por categoría."
          loading={<p className="text-sm text-muted-foreground">Cargando...</p>}
          isEmpty={slices.length === 0}
          empty={<p className="text-sm text-muted-foreground">No hay datos para mostrar</p>}
        >
          <div className="grid gap-4 md:grid-cols-2">
            <ResponsiveContainer width="100%" height={200}>
              <PieChart>
                <Pie
                  data={slices}
                  dataKey="value"
                  nameKey="name"
                  outerRadius={65}
                  innerRadius={40}
                  label={({ payload }: { payload?: CategorySlice }) => `${payload?.share ?? 0}%`}
                >
                  {slices.map((slice) => (
                    <Cell key={slice.colour} fill={slice.colour} />
                  ))}
                </Pie>
                <Tooltip formatter={(value) => formatCurrency(Number(value))} />
              </PieChart>
            </ResponsiveContainer>
            <div className="space-y-2 text-sm">
              <p className="font-medium">Ranking de Ventas por Categoría</p>
              {slices.map((slice, index) => (
                <div key={slice.colour} className="flex items-center gap-2">
                  <span
                    className={index === 0 ? "font-bold text-yellow-500" : "text-muted-foreground"}
                  >
                    #{index + 1}
                  </span>
                  <span
                    className="size-2.5 rounded-full"
                    style={{ backgroundColor: slice.colour }}
                  />
                  <span className="flex-1 truncate" title={slice.name}>
                    {slice.name}
                  </span>
                  <span className="font-medium">{formatCurrency(slice.value)}</span>
                </div>
              ))}
            </div>
          </div>
        </QueryState>
      </CardContent>
    </Card>
  );
}

function Kpi(props: { title: string; value: string; note: string }) {
  return (
    <Card>
      <CardHeader>
        <CardDescription>{props.title}</CardDescription>
        <CardTitle className="text-2xl">{props.value}</CardTitle>
      </CardHeader>
      <CardContent className="text-xs text-muted-foreground">{props.note}</CardContent>
    </Card>
  );
}

const oneDecimal = new Intl.NumberFormat("es-AR", {
  minimumFractionDigits: 1,
  maximumFractionDigits: 1,
});

function CatalogKpiCards(props: { client: BackendClient; filters: CatalogReportFilters }) {
  const query = useCatalogKpis(props.client, props.filters);
  // Until they arrive the cards show "-", so the figures of no answer serve.
  const kpis = query.data ?? catalogKpisSchema.parse({});
  const shown = (text: string) => (query.isPending ? "-" : text);
  const total = kpis.totalActiveItems;
  if (query.isError) {
    return (
      <Card>
        <LoadFailure message="No se pudieron cargar los indicadores del catálogo." read={query} />
      </Card>
    );
  }
  return (
    <div className="grid gap-4">
      <Kpi
        title="Rotación de catálogo"
        value={shown(`${Math.min(kpis.activeCatalogCount, total)} / ${total}`)}
        note="Artículos registraron ventas."
      />
      <Kpi
        title="Artículos por Venta (UPT)"
        value={shown(oneDecimal.format(kpis.averageUPT))}
        note="Unidades por ticket promedio"
      />
      <Kpi
        title="Margen de Ganancia"
        value={shown(`${formatPercent(kpis.globalMargin)}%`)}
        note="Sobre precios fijos"
      />
    </div>
  );
}

export function CatalogAnalyticsTab(props: {
  client: BackendClient;
  filters: CatalogReportFilters;
}) {
  return (
    <div className="space-y-4">
      <div className="grid gap-4 lg:grid-cols-3">
        <CategoryDistributionCard {...props} />
        <CatalogKpiCards {...props} />
      </div>
      <TopProductsTable {...props} />
    </div>
  );
}
