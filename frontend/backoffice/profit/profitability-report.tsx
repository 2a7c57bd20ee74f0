// "Reporte de Rentabilidad": revenue, cost of goods, profit and margin of a period and
// branch, their evolution and the payment mix.
import { useQuery } from "@tanstack/react-query";
import {
  CalendarIcon,
  CalendarRange,
  ChevronLeft,
  ChevronRight,
  Globe,
  Monitor,
  Store,
} from "lucide-react";
import { useState } from "react";
import type { DateRange } from "react-day-picker";
import { useBranchesWithShops } from "@/data/branch/hooks";
import type { BackendClient } from "@/data/client";
import { formatCount } from "@/data/domain/figures";
import { formatCurrency } from "@/data/domain/money";
import { useProfitReport } from "@/data/reports/hooks";
import { terminalsQuery } from "@/data/terminal/hooks";
import { Button } from "@/ui/button";
import { Calendar } from "@/ui/calendar";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import { mergeClassNames } from "@/ui/merge-class-names";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/popover";
import { LoadFailure } from "@/ui/query-state";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { formatPercent } from "../format-percent";
import { CatalogAnalyticsTab } from "./catalog-analytics-tab";
import { PaymentMixChart, ProfitTrendChart } from "./profit-charts";
import {
  ALL,
  formatPeriodLabel,
  presetLabels,
  presetPeriod,
  reportFilters,
  shiftPeriod,
  type PeriodPreset,
  type ReportPeriod,
} from "./report-period";

function Figure(props: { title: string; value: string; className?: string; note?: string }) {
  return (
    <Card>
      <CardHeader>
        <CardDescription>{props.title}</CardDescription>
        <CardTitle className={mergeClassNames("text-2xl", props.className)}>
          {props.value}
        </CardTitle>
      </CardHeader>
      {props.note && (
        <CardContent className="text-xs text-muted-foreground">{props.note}</CardContent>
      )}
    </Card>
  );
}

function PeriodNavigator(props: {
  period: ReportPeriod;
  onChange: (period: ReportPeriod) => void;
}) {
  const [range, setRange] = useState<DateRange | undefined>(undefined);
  const open = range !== undefined;
  const run = () => {
    if (!range?.from || !range.to) {
      window.alert("Por favor selecciona un rango completo (inicio y fin).");
      return;
    }
    props.onChange({ preset: "custom", start: range.from, end: range.to });
    setRange(undefined);
  };
  const openRange = () => setRange({ from: props.period.start, to: props.period.end });
  return (
    <div className="flex items-center gap-1">
      <Button
        variant="outline"
        size="icon"
        title="Período anterior"
        aria-label="Período anterior"
        onClick={() => props.onChange(shiftPeriod(props.period, -1))}
      >
        <ChevronLeft />
      </Button>
      <Select
        value={props.period.preset}
        onValueChange={(value: PeriodPreset) =>
          value === "custom" ? openRange() : props.onChange(presetPeriod(value, new Date()))
        }
      >
        <SelectTrigger className="w-36" aria-label="Período">
          <SelectValue placeholder="Período" />
        </SelectTrigger>
        <SelectContent>
          {(Object.keys(presetLabels) as PeriodPreset[]).map((preset) => (
            <SelectItem key={preset} value={preset}>
              {presetLabels[preset]}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      <Popover open={open} onOpenChange={(next) => (next ? openRange() : setRange(undefined))}>
        <PopoverTrigger asChild>
          <Button
            variant={props.period.preset === "custom" ? "default" : "outline"}
            size="icon"
            title="Seleccionar rango de fechas"
            aria-label="Seleccionar rango de fechas"
          >
            <CalendarRange />
          </Button>
        </PopoverTrigger>
        <PopoverContent className="w-auto" align="end">
          <Calendar
            mode="range"
            numberOfMonths={2}
            selected={range}
            onSelect={(next: DateRange | undefined) => setRange(next ?? { from: undefined })}
          />
          <div className="flex justify-end gap-2">
            <Button variant="outline" onClick={() => setRange(undefined)}>
              Cancelar
            </Button>
            <Button onClick={run}>Ejecutar</Button>
          </div>
        </PopoverContent>
      </Popover>
      <Button
        variant="outline"
        size="icon"
        title="Siguiente período"
        aria-label="Siguiente período"
        onClick={() => props.onChange(shiftPeriod(props.period, 1))}
      >
        <ChevronRight />
      </Button>
    </div>
  );
}

export function ProfitabilityReport(props: { client: BackendClient; businessId: string }) {
  const [period, setPeriod] = useState(() => presetPeriod("this_month", new Date()));
  const [branch, setBranch] = useState(ALL);
  const [channel, setChannel] = useState(ALL);
  const [tab, setTab] = useState("profit");
  const branches = (useBranchesWithShops(props.client, props.businessId || null).data ?? []).filter(
    (candidate) => candidate.is_active,
  );
  const terminals =
    useQuery(terminalsQuery(props.client, Number(props.businessId) || null)).data ?? [];
  const report = useProfitReport(props.client, reportFilters(props.businessId, period, branch));
  const catalogFilters = reportFilters(props.businessId, period, branch, channel);

  const header = (
    <div className="flex flex-wrap items-start justify-between gap-2">
      <div>
        <h1 className="text-2xl font-bold">
          {tab === "profit" ? "Reporte de Rentabilidad" : "Análisis de Catálogo y Productos"}
        </h1>
        <p className="flex items-center gap-1 text-sm text-muted-foreground">
          <CalendarIcon className="size-4" />
          {formatPeriodLabel(period)}
        </p>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <Select value={branch} onValueChange={setBranch}>
          <SelectTrigger className="w-48" aria-label="Sucursal">
            <SelectValue placeholder="Sucursal" />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value={ALL}>Todas las sucursales</SelectItem>
            {branches.map((candidate) => (
              <SelectItem key={candidate.id} value={String(candidate.id)}>
                {candidate.name}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        {tab === "catalog" && (
          <Select value={channel} onValueChange={setChannel}>
            <SelectTrigger className="w-48" aria-label="Origen/Canal">
              <SelectValue placeholder="Origen/Canal" />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={ALL}>
                <Store />
                Todos los canales
              </SelectItem>
              {branches.flatMap((candidate) => [
                ...candidate.shops
                  .filter((shop) => shop.channel_type === "WEB_STORE")
                  .map((shop) => (
                    <SelectItem key={`shop:${shop.id}`} value={`shop:${shop.id}`}>
                      <Globe />
                      {shop.inner_name}
                    </SelectItem>
                  )),
                ...terminals
                  .filter((terminal) => terminal.branch_id === candidate.id)
                  .map((terminal) => (
                    <SelectItem key={`terminal:${terminal.id}`} value={`terminal:${terminal.id}`}>
                      <Monitor />
                      {terminal.name}
                    </SelectItem>
                  )),
              ])}
            </SelectContent>
          </Select>
        )}
        <PeriodNavigator period={period} onChange={setPeriod} />
      </div>
    </div>
  );

  let body;
  if (!props.businessId || report.isPending)
    body = <p className="p-8 text-muted-foreground">Cargando reporte de rentabilidad...</p>;
  else if (report.isError || !report.data)
    body = (
      <LoadFailure className="p-8" message="Error al cargar los datos del reporte." read={report} />
    );
  else {
    const { kpis, profit_trend, payment_distribution } = report.data;
    const figure = (value: number | null | undefined) => value ?? 0;
    const netProfit = figure(kpis?.net_profit);
    body = (
      <Tabs value={tab} onValueChange={setTab}>
        <TabsList>
          <TabsTrigger value="profit">Rentabilidad Financiera</TabsTrigger>
          <TabsTrigger value="catalog">Análisis de Productos</TabsTrigger>
        </TabsList>
        <TabsContent value="catalog">
          <CatalogAnalyticsTab client={props.client} filters={catalogFilters} />
        </TabsContent>
        <TabsContent value="profit" className="space-y-4">
          <div className="grid gap-4 md:grid-cols-3">
            <Figure title="Ingreso Bruto" value={formatCurrency(figure(kpis?.gross_revenue))} />
            <Figure
              title="Ganancia Neta"
              value={formatCurrency(netProfit)}
              className={netProfit >= 0 ? "text-emerald-600" : "text-red-600"}
              note={`Margen de ${formatPercent(figure(kpis?.profit_margin))}%`}
            />
            <Figure title="Costo de Mercadería" value={formatCurrency(figure(kpis?.total_cogs))} />
          </div>
          <div className="grid gap-4 lg:grid-cols-3">
            <Card className="lg:col-span-2">
              <CardHeader>
                <CardTitle>Evolución de Rentabilidad</CardTitle>
                <CardDescription>
                  Relación entre ingresos y ganancias a lo largo del tiempo.
                </CardDescription>
              </CardHeader>
              <CardContent className="space-y-3">
                <div className="flex gap-3 text-sm">
                  <div className="rounded-md border px-3 py-1">
                    Ticket prom. <strong>{formatCurrency(figure(kpis?.average_ticket))}</strong>
                  </div>
                  <div className="rounded-md border px-3 py-1">
                    Órdenes <strong>{formatCount(figure(kpis?.total_orders))}</strong>
                  </div>
                </div>
                <ProfitTrendChart data={profit_trend ?? []} />
              </CardContent>
            </Card>
            <Card>
              <CardHeader>
                <CardTitle>Distribución de Cobros</CardTitle>
                <CardDescription>Medios de pago más utilizados.</CardDescription>
              </CardHeader>
              <CardContent>
                <PaymentMixChart data={payment_distribution ?? []} />
              </CardContent>
            </Card>
          </div>
        </TabsContent>
      </Tabs>
    );
  }
  return (
    <div className="space-y-4">
      {header}
      {body}
    </div>
  );
}
