// "Resumen del Negocio": the business's figures for one chosen day, from a chosen hour.
import {
  ArrowRight,
  CalendarIcon,
  Clock,
  Minus,
  RefreshCw,
  Rocket,
  TrendingDown,
  TrendingUp,
} from "lucide-react";
import { useState } from "react";
import type { BranchWithShops } from "@/data/branch/types";
import type { BackendClient } from "@/data/client";
import { formatCount } from "@/data/domain/figures";
import { formatCurrency } from "@/data/domain/money";
import { orderNumber } from "@/data/domain/orders";
import { getOrderStatusLabel } from "@/data/domain/status";
import { formatSoldQuantity } from "@/data/domain/units";
import { publicSiteBaseUrl, webPanelBaseUrl } from "@/data/env";
import { useDashboardSummary } from "@/data/reports/hooks";
import { Button } from "@/ui/button";
import { Calendar } from "@/ui/calendar";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import { mergeClassNames } from "@/ui/merge-class-names";
import { Popover, PopoverContent, PopoverTrigger } from "@/ui/popover";
import { LoadFailure } from "@/ui/query-state";
import {
  Select,
  SelectContent,
  SelectGroup,
  SelectItem,
  SelectLabel,
  SelectTrigger,
  SelectValue,
} from "@/ui/select";
import { Skeleton } from "@/ui/skeleton";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";
import { PaymentRing, SalesChart } from "./dashboard-charts";
import {
  ALL_DAY,
  dayWording,
  kpiChange,
  localDay,
  paymentSlices,
  setupSuggestion,
  startTimeOptions,
  type ChangeTone,
} from "./dashboard-figures";

export interface BusinessDashboardProps {
  client: BackendClient;
  businessId: number;
  businessLogo: string | null | undefined;
  branches: readonly BranchWithShops[];
  hasTerminals: boolean;
  hasWebStore: boolean;
  isPos: boolean;
  isBusinessActive: boolean;
  onNavigateToEditProfile: () => void;
  onNavigateToAnalytics: () => void;
  onViewAllOrders: () => void;
  onOpenExternalLink: (url: string) => void;
}

const TONES: Record<ChangeTone, { icon: typeof Rocket; className: string }> = {
  rocket: { icon: Rocket, className: "text-emerald-600" },
  waiting: { icon: Minus, className: "text-muted-foreground" },
  up: { icon: TrendingUp, className: "text-emerald-600" },
  down: { icon: TrendingDown, className: "text-red-600" },
  flat: { icon: Minus, className: "text-muted-foreground" },
};

function KpiCard(props: { title: string; value: string; change: ReturnType<typeof kpiChange> }) {
  const { icon: Icon, className } = TONES[props.change.tone];
  return (
    <Card>
      <CardHeader>
        <CardDescription>{props.title}</CardDescription>
        <CardTitle className="text-2xl">{props.value}</CardTitle>
      </CardHeader>
      <CardContent>
        <p className={mergeClassNames("flex items-center gap-1 text-xs", className)}>
          <Icon className="size-3" />
          {props.change.text}
        </p>
      </CardContent>
    </Card>
  );
}

const HELP_LINKS = [
  ["Términos y Condiciones", "/help/terms"],
  ["Centro de Ayuda", "/help"],
  ["Tutoriales", "/help/tutorials"],
  ["Blog", "/blog"],
] as const;

function SkeletonRows() {
  return Array.from({ length: 5 }, (_, row) => <Skeleton key={row} className="h-6 w-full" />);
}

export function BusinessDashboard(props: BusinessDashboardProps) {
  const [chosen, setChosen] = useState(() => new Date());
  const [startTime, setStartTime] = useState(ALL_DAY);
  const summary = useDashboardSummary(props.client, props.businessId, localDay(chosen), startTime);
  const now = new Date();
  const wording = dayWording(chosen, now);
  const kpis = summary.data?.kpis;
  const orders = kpis?.orders ?? 0;
  const ticket = kpis?.ticket_avg ?? 0;
  const slices = paymentSlices(summary.data?.payment_distribution);
  const topProducts = summary.data?.top_products ?? [];
  const recentOrders = summary.data?.recent_orders ?? [];

  const card =
    props.businessLogo === undefined
      ? null
      : setupSuggestion({
          logo: props.businessLogo,
          branches: props.branches,
          hasTerminals: props.hasTerminals,
          hasWebStore: props.hasWebStore,
          isBusinessActive: props.isBusinessActive,
        });
  const followCard = () => {
    if (!card) return;
    if (card.panelPath === null) props.onNavigateToAnalytics();
    else if (props.isPos)
      props.onOpenExternalLink(
        `${webPanelBaseUrl.replace(/\/+$/, "")}/dashboard/business/${props.businessId}/${card.panelPath}`,
      );
    else props.onNavigateToEditProfile();
  };

  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h1 className="text-2xl font-bold">Resumen del Negocio</h1>
        <div className="flex items-center gap-2">
          <Popover>
            <PopoverTrigger asChild>
              <Button variant="outline">
                <CalendarIcon />
                {wording.trigger}
              </Button>
            </PopoverTrigger>
            <PopoverContent className="w-auto p-0" align="end">
              <Calendar
                mode="single"
                required
                selected={chosen}
                onSelect={(day: Date | undefined) => day && setChosen(day)}
                disabled={{ after: now }}
              />
            </PopoverContent>
          </Popover>
          <Select value={startTime} onValueChange={setStartTime}>
            <SelectTrigger className="w-40" aria-label="Hora desde">
              <Clock />
              <SelectValue placeholder="Seleccionar hora..." />
            </SelectTrigger>
            <SelectContent className="max-h-[300px]">
              <SelectGroup>
                <SelectLabel>Hora desde</SelectLabel>
                {startTimeOptions.map((option) => (
                  <SelectItem key={option.value} value={option.value}>
                    {option.label}
                  </SelectItem>
                ))}
              </SelectGroup>
            </SelectContent>
          </Select>
          <Button
            variant="outline"
            size="icon"
            title="Refrescar datos"
            aria-label="Refrescar datos"
            disabled={summary.isFetching}
            onClick={() => void summary.refetch()}
          >
            <RefreshCw className={summary.isFetching ? "animate-spin" : undefined} />
          </Button>
        </div>
      </div>

      {summary.isError && (
        <LoadFailure
          className="rounded-xl border border-destructive/30"
          message="No se pudo cargar el resumen del negocio."
          read={summary}
        />
      )}
      <div className={mergeClassNames("grid gap-4", card ? "md:grid-cols-4" : "md:grid-cols-2")}>
        {card && (
          <Card className="md:col-span-2">
            <CardHeader>
              <CardTitle className="flex items-center gap-2">
                <Rocket className="size-4" />
                {card.title}
              </CardTitle>
              <CardDescription>{card.description}</CardDescription>
            </CardHeader>
            <CardContent>
              <Button onClick={followCard}>
                {card.button}
                <ArrowRight />
              </Button>
            </CardContent>
          </Card>
        )}
        {/* A summary that failed shows no figures: zeros and empty lists would read as a day
            without sales. */}
        {!summary.isError && (
          <>
            <KpiCard
              title="Órdenes"
              value={formatCount(orders)}
              change={kpiChange(kpis?.orders_change, orders, wording.comparison)}
            />
            <KpiCard
              title="Ticket Promedio"
              value={formatCurrency(ticket)}
              change={kpiChange(kpis?.ticket_change, ticket, wording.comparison)}
            />
          </>
        )}
      </div>

      <div hidden={summary.isError} className="grid gap-4 md:grid-cols-3">
        <Card className="md:col-span-2">
          <CardHeader>
            <CardTitle>Ventas Semanales</CardTitle>
          </CardHeader>
          <CardContent>
            {summary.isPending ? (
              <Skeleton className="h-[250px] w-full" />
            ) : (
              <SalesChart data={summary.data?.chart_data ?? []} />
            )}
          </CardContent>
        </Card>
        <Card>
          <CardHeader>
            <CardTitle>Distribución de Cobros</CardTitle>
          </CardHeader>
          <CardContent>
            {summary.isPending ? (
              <Skeleton className="mx-auto size-40 rounded-full" />
            ) : slices.length === 0 ? (
              <p className="text-sm text-muted-foreground">No hay cobros registrados hoy.</p>
            ) : (
              <PaymentRing slices={slices} />
            )}
          </CardContent>
        </Card>
      </div>

      <div hidden={summary.isError} className="grid gap-4 md:grid-cols-2">
        <Card>
          <CardHeader>
            <CardTitle>Top 5 Productos Más Vendidos</CardTitle>
          </CardHeader>
          <CardContent className="space-y-2">
            {summary.isPending ? (
              <SkeletonRows />
            ) : topProducts.length === 0 ? (
              <p className="text-sm text-muted-foreground">
                No hay ventas suficientes para mostrar.
              </p>
            ) : (
              topProducts.map((product) => (
                <div key={product.name} className="flex justify-between text-sm">
                  <span>{product.name}</span>
                  <span className="font-medium">
                    {formatSoldQuantity(product.quantity, product.base_unit)}
                  </span>
                </div>
              ))
            )}
          </CardContent>
        </Card>
        <Card>
          <CardHeader>
            <CardTitle>Últimas 5 Órdenes</CardTitle>
          </CardHeader>
          <CardContent className="space-y-2">
            {summary.isPending ? (
              <SkeletonRows />
            ) : recentOrders.length === 0 ? (
              <p className="text-sm text-muted-foreground">No hay órdenes recientes.</p>
            ) : (
              <Table>
                <TableHeader>
                  <TableRow>
                    <TableHead>Orden ID</TableHead>
                    <TableHead>Estado</TableHead>
                    <TableHead className="text-right">Total</TableHead>
                  </TableRow>
                </TableHeader>
                <TableBody>
                  {recentOrders.map((order) => (
                    <TableRow key={order.id}>
                      <TableCell>#{orderNumber(order)}</TableCell>
                      <TableCell>{getOrderStatusLabel(order.status_name)}</TableCell>
                      <TableCell className="text-right">
                        {formatCurrency(order.total_amount)}
                      </TableCell>
                    </TableRow>
                  ))}
                </TableBody>
              </Table>
            )}
            <Button variant="link" className="px-0" onClick={props.onViewAllOrders}>
              Ver historial completo
            </Button>
          </CardContent>
        </Card>
      </div>

      <footer className="flex flex-wrap gap-4 text-sm text-muted-foreground">
        {HELP_LINKS.map(([label, path]) => (
          <a
            key={path}
            href={`${publicSiteBaseUrl.replace(/\/+$/, "")}${path}`}
            target="_blank"
            rel="noopener"
            className="hover:underline"
          >
            {label}
          </a>
        ))}
      </footer>
    </div>
  );
}
