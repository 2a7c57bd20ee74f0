// The count ("arqueo") of one shift, and of a selection of shifts at once, in a side panel
// with four tabs: the summary per currency, the payments, the manual cash movements and the
// stock that moved.
import { useQueries } from "@tanstack/react-query";
import { format } from "date-fns";
import { es } from "date-fns/locale";
import { Eye, LoaderCircle } from "lucide-react";
import type { ReactNode } from "react";
import type { BackendClient } from "@/data/client";
import { currencyDisplayName, paymentMethodLabels, ShiftStatus } from "@/data/domain";
import { shiftDetailQuery } from "@/data/shifts/hooks";
import { shiftKeys } from "@/data/shifts/keys";
import type { ShiftDetail } from "@/data/shifts/types";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { mergeClassNames } from "@/ui/merge-class-names";
import { combinedRead, LoadFailure, type ReadState } from "@/ui/query-state";
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from "@/ui/sheet";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import {
  type CashCount,
  combinedDateLine,
  countCash,
  formatCashAmount,
  formatLongDate,
  involvedStaff,
  isCancelledPayment,
} from "./cash-count";
import { MAX_COMBINED_SHIFTS } from "./shift-list";

type ViewOrder = (orderId: number) => void;

// What differs in wording between the count of one shift and the combined count.
interface CountTexts {
  liveSuffix: string;
  opening: string;
  declared: string;
  openTitle: string;
  openText: string;
  paymentTime: string;
  paymentAmount: string;
  noPayments: string;
  noMovements: string;
  noStock: string;
}

const oneShiftTexts: CountTexts = {
  liveSuffix: "(En Vivo)",
  opening: "Fondo Inicial",
  declared: "Total Declarado",
  openTitle: "Turno en Proceso",
  openText:
    "El arqueo final y la varianza solo estarán disponibles una vez que el cajero cierre el turno.",
  paymentTime: "HH:mm",
  paymentAmount: "Monto Pagado",
  noPayments: "No hay pagos registrados en este turno.",
  noMovements: "No hay ingresos ni retiros manuales registrados.",
  noStock: "No hubo movimiento de inventario en este turno.",
};

const combinedTexts: CountTexts = {
  liveSuffix: "(Incluye turnos en vivo)",
  opening: "Fondo Inicial (suma)",
  declared: "Total Declarado (suma)",
  openTitle: "⚠️ Turnos en Proceso",
  openText:
    "Uno o más de los turnos seleccionados aún está activo. El arqueo final y la varianza solo estarán disponibles una vez que todos los cajeros cierren sus turnos.",
  paymentTime: "dd/MM HH:mm",
  paymentAmount: "Monto",
  noPayments: "No hay pagos en los turnos seleccionados.",
  noMovements: "No hay ingresos ni retiros manuales en los turnos seleccionados.",
  noStock: "No hubo movimiento de inventario en los turnos seleccionados.",
};

const factTime = (time: string) =>
  format(new Date(time), "EEEE dd MMMM 'a las' HH:mm ", { locale: es });

export interface ShiftCountPanelProps {
  shift: ShiftDetail | null | undefined;
  // The read of the shift: a shift that can't be read whole shows its failure.
  read?: ReadState;
  open: boolean;
  onOpenChange(open: boolean): void;
  onViewOrder?: ViewOrder;
}

export function ShiftCountPanel({
  shift,
  read,
  open,
  onOpenChange,
  onViewOrder,
}: ShiftCountPanelProps) {
  if (!shift) {
    if (!read?.isError) return null;
    return (
      <CountSheet
        open={open}
        onOpenChange={onOpenChange}
        title="Arqueo"
        badges={null}
        dateLine=""
        facts={null}
        count={null}
        failure={read}
        texts={oneShiftTexts}
      />
    );
  }
  const closed = shift.status !== ShiftStatus.OPEN;
  const staff = involvedStaff(shift);
  return (
    <CountSheet
      open={open}
      onOpenChange={onOpenChange}
      title={`Arqueo #${shift.id}`}
      badges={
        closed ? (
          <Badge variant="secondary">Cerrado</Badge>
        ) : (
          <Badge className="bg-green-600 text-white">Turno Activo</Badge>
        )
      }
      dateLine={formatLongDate(shift.opened_at)}
      facts={
        <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-2 text-sm">
          <Fact label="Apertura">{factTime(shift.opened_at)}</Fact>
          {closed && shift.closed_at && <Fact label="Cierre">{factTime(shift.closed_at)}</Fact>}
          <Fact label="Abierto por">{shift.opened_by_operator?.name ?? "N/A"}</Fact>
          {closed && <Fact label="Cerrado por">{shift.closed_by_operator?.name ?? "N/A"}</Fact>}
          <Fact label="Terminal">{shift.terminal?.name ?? "N/A"}</Fact>
          <Fact label="Personal Involucrado">
            {staff.length === 0 ? (
              "Sin actividad"
            ) : (
              <span className="flex flex-wrap gap-1">
                {staff.map((name) => (
                  <Badge key={name} variant="outline">
                    {name}
                  </Badge>
                ))}
              </span>
            )}
          </Fact>
        </dl>
      }
      count={countCash([shift])}
      texts={oneShiftTexts}
      onViewOrder={onViewOrder}
    />
  );
}

// The details of up to ten shifts. Always ten queries, the unused ones idle under a key of
// their own slot, so the number of queries never changes as the selection does.
export function useShiftDetails(client: BackendClient, shiftIds: readonly number[]) {
  const results = useQueries({
    queries: Array.from({ length: MAX_COMBINED_SHIFTS }, (_, index) => {
      const query = shiftDetailQuery(client, shiftIds[index]);
      // No shift has a negative id: the slot's key is its own and never asked for.
      return query.enabled ? query : { ...query, queryKey: shiftKeys.detail(-1 - index) };
    }),
  });
  const used = results.slice(0, Math.min(shiftIds.length, MAX_COMBINED_SHIFTS));
  return {
    details: used.flatMap((result) => (result.data ? [result.data] : [])),
    read: combinedRead(...used),
  };
}

export interface CombinedCountPanelProps {
  supabase: BackendClient;
  shiftIds: readonly number[];
  open: boolean;
  onOpenChange(open: boolean): void;
  onViewOrder?: ViewOrder;
}

export function CombinedCountPanel({
  supabase,
  shiftIds,
  open,
  onOpenChange,
  onViewOrder,
}: CombinedCountPanelProps) {
  const { details, read } = useShiftDetails(supabase, shiftIds);
  // Never a count of some of the chosen shifts: one that can't be read fails the whole count.
  const ready = !read.isLoading && !read.isError && details.length >= 2;
  const count = countCash(details);
  return (
    <CountSheet
      open={open}
      onOpenChange={onOpenChange}
      title="Arqueo Combinado"
      badges={
        <>
          <Badge variant="secondary">{shiftIds.length} turnos</Badge>
          {ready && count.anyOpen && (
            <Badge className="bg-green-600 text-white">Con turno activo</Badge>
          )}
        </>
      }
      dateLine={ready ? combinedDateLine(details.map((shift) => shift.opened_at)) : ""}
      extraHeader={
        <div className="flex flex-wrap gap-1">
          {shiftIds.map((id) => (
            <Badge key={id} variant="outline">
              #{id}
            </Badge>
          ))}
        </div>
      }
      facts={
        <div className="grid gap-2 text-sm">
          <p className="font-medium">Turnos incluidos</p>
          {details.map((shift) => (
            <div key={shift.id} className="flex items-center justify-between">
              <span>{shift.terminal?.name ?? `Turno #${shift.id}`}</span>
              <Badge variant={shift.status === ShiftStatus.OPEN ? "default" : "secondary"}>
                {shift.status === ShiftStatus.OPEN ? "Abierto" : "Cerrado"}
              </Badge>
            </div>
          ))}
        </div>
      }
      count={ready ? count : null}
      failure={read.isError ? read : undefined}
      texts={combinedTexts}
      onViewOrder={onViewOrder}
    />
  );
}

function Fact({ label, children }: { label: string; children: ReactNode }) {
  return (
    <>
      <dt className="text-muted-foreground">{label}</dt>
      <dd>{children}</dd>
    </>
  );
}

interface CountSheetProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  title: string;
  badges: ReactNode;
  dateLine: string;
  extraHeader?: ReactNode;
  facts: ReactNode;
  // Null while the shifts are still loading, or when they can't be read (`failure`).
  count: CashCount | null;
  failure?: ReadState;
  texts: CountTexts;
  onViewOrder?: ViewOrder;
}

function CountSheet({
  open,
  onOpenChange,
  title,
  badges,
  dateLine,
  extraHeader,
  facts,
  count,
  failure,
  texts,
  onViewOrder,
}: CountSheetProps) {
  return (
    <Sheet open={open} onOpenChange={onOpenChange}>
      <SheetContent className="w-full overflow-y-auto sm:max-w-2xl">
        <SheetHeader>
          <div className="flex flex-wrap items-center gap-2">
            <SheetTitle className="text-xl">{title}</SheetTitle>
            {badges}
          </div>
          <SheetDescription>{dateLine}</SheetDescription>
          {extraHeader}
        </SheetHeader>
        <div className="px-4 pb-4">
          {count ? (
            <Tabs defaultValue="summary">
              <TabsList>
                <TabsTrigger value="summary">Resumen</TabsTrigger>
                <TabsTrigger value="payments">Pagos</TabsTrigger>
                <TabsTrigger value="cash">Caja</TabsTrigger>
                <TabsTrigger value="stock">Stock</TabsTrigger>
              </TabsList>
              <TabsContent value="summary" className="grid gap-4">
                {facts}
                <SummaryTab count={count} texts={texts} />
              </TabsContent>
              <TabsContent value="payments">
                <PaymentsTab count={count} texts={texts} onViewOrder={onViewOrder} />
              </TabsContent>
              <TabsContent value="cash">
                <CashMovesTab count={count} texts={texts} />
              </TabsContent>
              <TabsContent value="stock">
                <StockTab count={count} texts={texts} />
              </TabsContent>
            </Tabs>
          ) : failure ? (
            <LoadFailure message="No se pudo cargar el arqueo." read={failure} />
          ) : (
            <div className="flex flex-col items-center gap-2 py-12 text-muted-foreground">
              <LoaderCircle className="size-8 animate-spin" />
              <p>Cargando datos de los turnos...</p>
            </div>
          )}
        </div>
      </SheetContent>
    </Sheet>
  );
}

function Figure({ label, value, strong }: { label: string; value: string; strong?: boolean }) {
  return (
    <div className={mergeClassNames("flex justify-between", strong && "font-semibold")}>
      <span>{label}</span>
      <span>{value}</span>
    </div>
  );
}

function SummaryTab({ count, texts }: { count: CashCount; texts: CountTexts }) {
  return (
    <div className="grid gap-4 text-sm">
      <div className="rounded-md border p-3">
        <Figure
          label="Ventas Billetera Virtual / Tarjeta"
          value={formatCashAmount(count.salesVirtual)}
          strong
        />
        <p className="text-muted-foreground">
          El dinero digital no contabiliza para el arqueo físico de la caja.
        </p>
      </div>
      <h3 className="font-semibold">Desglose por Moneda {count.anyOpen ? texts.liveSuffix : ""}</h3>
      {count.currencies.map((currency) => {
        const name = currencyDisplayName(currency.currencyName);
        return (
          <section key={currency.currencyName} className="grid gap-1 rounded-md border p-3">
            <h4 className="font-medium">Moneda: {name}</h4>
            <Figure label={texts.opening} value={formatCashAmount(currency.opening)} />
            <Figure label="Ingresos Manuales" value={`+ ${formatCashAmount(currency.payIn)}`} />
            <Figure label="Retiros Manuales" value={`- ${formatCashAmount(currency.payOut)}`} />
            <Figure label="Pagos Efectivo" value={`+ ${formatCashAmount(currency.salesCash)}`} />
            <Figure
              label={`Total Esperado (${name})`}
              value={formatCashAmount(currency.expected)}
              strong
            />
            {!count.anyOpen && (
              <>
                <Figure label={texts.declared} value={formatCashAmount(currency.counted)} />
                <Figure
                  label="Diferencia / Varianza"
                  value={`${currency.variance > 0 ? "+" : ""}${formatCashAmount(currency.variance)}`}
                  strong
                />
              </>
            )}
          </section>
        );
      })}
      {count.anyOpen && (
        <div className="rounded-md border border-amber-300 bg-amber-50 p-3">
          <p className="font-semibold">{texts.openTitle}</p>
          <p>{texts.openText}</p>
        </div>
      )}
    </div>
  );
}

function PaymentsTab({
  count,
  texts,
  onViewOrder,
}: {
  count: CashCount;
  texts: CountTexts;
  onViewOrder?: ViewOrder;
}) {
  if (count.payments.length === 0) return <Empty>{texts.noPayments}</Empty>;
  return (
    <Table>
      <TableHeader>
        <TableRow>
          <TableHead>Orden</TableHead>
          <TableHead>Hora</TableHead>
          <TableHead>Cajero</TableHead>
          <TableHead>Método</TableHead>
          <TableHead>{texts.paymentAmount}</TableHead>
          {onViewOrder && <TableHead>Acciones</TableHead>}
        </TableRow>
      </TableHeader>
      <TableBody>
        {count.payments.map((payment) => {
          const order = payment.orderpayments[0]?.order ?? null;
          const method = payment.method?.name ?? "";
          return (
            <TableRow key={payment.id}>
              <TableCell>{order?.local_id != null ? `#${order.local_id}` : "-"}</TableCell>
              <TableCell>{format(new Date(payment.created_at), texts.paymentTime)}</TableCell>
              <TableCell>{order?.operator?.name ?? "Web"}</TableCell>
              <TableCell className="flex flex-wrap gap-1">
                <Badge
                  variant="outline"
                  className={
                    method.toUpperCase().includes("CASH")
                      ? "border-green-600 text-green-700"
                      : "border-blue-600 text-blue-700"
                  }
                >
                  {paymentMethodLabels[method] ?? method}
                </Badge>
                {isCancelledPayment(payment) && <Badge variant="destructive">Cancelado</Badge>}
              </TableCell>
              <TableCell>
                {formatCashAmount(payment.amount)} {payment.currency?.name}
              </TableCell>
              {onViewOrder && (
                <TableCell>
                  {order && (
                    <Button
                      variant="ghost"
                      size="icon"
                      title="Ver orden detallada"
                      aria-label="Ver orden detallada"
                      onClick={() => onViewOrder(order.id)}
                    >
                      <Eye />
                    </Button>
                  )}
                </TableCell>
              )}
            </TableRow>
          );
        })}
      </TableBody>
    </Table>
  );
}

function CashMovesTab({ count, texts }: { count: CashCount; texts: CountTexts }) {
  if (count.movements.length === 0) return <Empty>{texts.noMovements}</Empty>;
  return (
    <Table>
      <TableHeader>
        <TableRow>
          <TableHead>Tipo</TableHead>
          <TableHead>Concepto</TableHead>
          <TableHead>Cajero</TableHead>
          <TableHead>Monto</TableHead>
        </TableRow>
      </TableHeader>
      <TableBody>
        {count.movements.map((movement) => {
          const payIn = movement.type === "PAY_IN";
          return (
            <TableRow key={movement.id}>
              <TableCell>
                <Badge variant={payIn ? "default" : "outline"}>
                  {payIn ? "Ingreso" : "Retiro"}
                </Badge>
              </TableCell>
              <TableCell className="max-w-48 truncate" title={movement.concept}>
                {movement.concept}
              </TableCell>
              <TableCell>{movement.operator?.name ?? "Admin"}</TableCell>
              <TableCell>
                {payIn ? "+" : "-"} {formatCashAmount(movement.amount)}
              </TableCell>
            </TableRow>
          );
        })}
      </TableBody>
    </Table>
  );
}

function StockTab({ count, texts }: { count: CashCount; texts: CountTexts }) {
  if (count.stockSummary.length === 0) return <Empty>{texts.noStock}</Empty>;
  return (
    <Table>
      <TableHeader>
        <TableRow>
          <TableHead>Producto</TableHead>
          <TableHead>Cant. Movida</TableHead>
        </TableRow>
      </TableHeader>
      <TableBody>
        {count.stockSummary.map((row) => (
          <TableRow key={row.item_name}>
            <TableCell>{row.item_name}</TableCell>
            <TableCell>{row.total_quantity_moved}</TableCell>
          </TableRow>
        ))}
      </TableBody>
    </Table>
  );
}

function Empty({ children }: { children: ReactNode }) {
  return <p className="py-8 text-center text-sm text-muted-foreground">{children}</p>;
}
