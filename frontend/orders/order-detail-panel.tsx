// The side panel of one order: customer, logistics, lines, totals and payments, with the
// actions that move it on and the print buttons.
import { format } from "date-fns";
import { es } from "date-fns/locale";
import type { ReactNode } from "react";
import type { BackendClient } from "@/data/client";
import {
  formatCurrency,
  formatSoldQuantity,
  getOrderStatusBadgeClass,
  getOrderStatusLabel,
  orderNumber,
  paymentMethodLabels,
  parseTstzRange,
  Status,
} from "@/data/domain";
import { useOrderDetail, useOrderPayments } from "@/data/orders/hooks";
import { isSaleLine, type OrderDetail, type OrderDetailItem } from "@/data/orders/types";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/ui/card";
import { ScrollArea } from "@/ui/scroll-area";
import { Separator } from "@/ui/separator";
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from "@/ui/sheet";
import { Skeleton } from "@/ui/skeleton";
import { LoadFailure, QueryState } from "@/ui/query-state";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { formatOrderDate } from "./order-list-params";
import { OrderReprintButtons } from "./order-reprint-buttons";
import type { PrintOrderDirect } from "./order-reprint";
import { OrderStatusActions } from "./order-status-actions";

export interface OrderDetailPanelProps {
  client: BackendClient;
  orderId: number | null;
  onClose: () => void;
  operatorId?: number | null;
  onPrintDirect?: PrintOrderDirect;
  onEditOrder?: (order: OrderDetail) => void;
  shiftId?: number | null;
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <p className="text-sm">
      <span className="text-muted-foreground">{label}</span>
      {children}
    </p>
  );
}

// A discount, a surcharge, a delivery's or a choice's price shows only when there and above 0.
const above0 = (amount: number | null): amount is number => amount !== null && amount > 0;

// A choice shows by its group and option, each when there; with neither it says nothing.
const isNamedChoice = (choice: OrderDetailItem["modifiers"][number]) =>
  Boolean(choice.group_name || choice.option_name);

function methodLabel(name: string | undefined): string {
  if (!name) return "Efectivo";
  return paymentMethodLabels[name] ?? name;
}

function SummaryTab({
  order,
  onEditOrder,
}: {
  order: OrderDetail;
  onEditOrder?: (order: OrderDetail) => void;
}) {
  const status = order.status.name;
  const customerName = order.customer?.full_name || order.owner?.full_name || "Consumidor Final";
  const delivery = order.deliveries[0];
  const booking = parseTstzRange(order.bookings[0]?.period);
  // Without a subtotal of its own, the order's is its total less the delivery's price, when the
  // delivery has one (a pickup has none).
  const deliveryPrice = delivery?.price ?? null;
  const subtotal = order.subtotal_amount ?? order.total_amount - (deliveryPrice ?? 0);
  const balanceDue = order.total_amount - order.paid_amount;
  const lines = order.items.filter(isSaleLine);
  const longDate = (date: Date) => format(date, "dd MMMM yyyy, HH:mm", { locale: es });

  return (
    <div className="flex flex-col gap-4">
      <Card>
        <CardHeader>
          <CardTitle>Cliente</CardTitle>
        </CardHeader>
        <CardContent className="flex flex-col gap-1">
          <Row label="Nombre: ">{customerName}</Row>
          {order.customer?.phone && <Row label="Telefono: ">{order.customer.phone}</Row>}
          <Row label="Pago: ">{methodLabel(order.payments[0]?.method?.name)}</Row>
          {order.operator?.name && <Row label="Cajero: ">{order.operator.name}</Row>}
          {order.customer_note && <Row label="Notas: ">{order.customer_note}</Row>}
        </CardContent>
      </Card>
      {(delivery || booking) && (
        <Card>
          <CardHeader>
            <CardTitle>Logística</CardTitle>
          </CardHeader>
          <CardContent className="flex flex-col gap-1">
            {delivery && (
              <>
                <Row label="Entrega: ">
                  {delivery.logistic?.name === "PICKUP" ? "Retiro en tienda" : "Envío a domicilio"}
                </Row>
                {delivery.address && (
                  <Row label="Dirección: ">
                    {[delivery.address.street_name, delivery.address.street_number]
                      .filter((part) => part !== null)
                      .join(" ")}
                    {delivery.address.apartment ? `, Dpto ${delivery.address.apartment}` : ""}
                  </Row>
                )}
              </>
            )}
            {booking && (
              <>
                <Row label=" Fecha de Inicio: ">{longDate(booking.start)}</Row>
                <Row label=" Fecha de Fin: ">{longDate(booking.end)}</Row>
              </>
            )}
          </CardContent>
        </Card>
      )}
      <Card>
        <CardHeader>
          <CardTitle>Resumen de la compra</CardTitle>
        </CardHeader>
        <CardContent className="flex flex-col gap-3">
          {lines.length === 0 && (
            <p className="text-sm text-muted-foreground">Sin productos registrados.</p>
          )}
          {lines.map((line) => {
            const components = order.items.filter((part) => part.parent_item_id === line.id);
            return (
              <div key={line.id} className="flex flex-col gap-1 text-sm">
                <div className="flex items-start justify-between gap-2">
                  <div className="min-w-0">
                    <p className="line-clamp-3 font-medium break-words" title={line.name_at_order}>
                      {line.name_at_order}
                    </p>
                    {line.note && <p className="text-muted-foreground">Nota: {line.note}</p>}
                    <p className="text-muted-foreground">
                      Cant: {formatSoldQuantity(line.quantity, line.item?.base_unit)}
                    </p>
                  </div>
                  <span className="shrink-0">{formatCurrency(line.amount)}</span>
                </div>
                {line.modifiers.filter(isNamedChoice).map((modifier, index) => (
                  <p key={index} className="pl-2 break-words">
                    <span className="font-bold">
                      &gt; {modifier.group_name}
                      {modifier.group_name && modifier.option_name && ":"}
                    </span>{" "}
                    {modifier.option_name}
                    {above0(modifier.price_delta) && ` + ${formatCurrency(modifier.price_delta)}`}
                  </p>
                ))}
                {components.length > 0 && (
                  <div className="pl-2">
                    <p className="text-muted-foreground">Esto incluye:</p>
                    {components.map((part) => (
                      <p key={part.id} className="break-words">
                        - {part.quantity}x {part.name_at_order}
                      </p>
                    ))}
                  </div>
                )}
              </div>
            );
          })}
          {onEditOrder && status !== Status.COMPLETED && status !== Status.CANCELLED && (
            <Button
              variant="outline"
              className="w-full border-dashed"
              onClick={() => onEditOrder(order)}
            >
              {" Agregar más artículos"}
            </Button>
          )}
        </CardContent>
      </Card>
      <Card>
        <CardContent className="flex flex-col gap-1 text-sm">
          <div className="flex justify-between">
            <span>Subtotal</span>
            <span>{formatCurrency(subtotal)}</span>
          </div>
          {above0(order.discount_total) && (
            <div className="flex justify-between text-green-700">
              <span>Descuento</span>
              <span>-{formatCurrency(order.discount_total)}</span>
            </div>
          )}
          {above0(order.surcharge_total) && (
            <div className="flex justify-between text-red-600">
              <span>Recargo</span>
              <span>{formatCurrency(order.surcharge_total)}</span>
            </div>
          )}
          {above0(deliveryPrice) && (
            <div className="flex justify-between">
              <span>Costo de envío</span>
              <span>{formatCurrency(deliveryPrice)}</span>
            </div>
          )}
          <Separator />
          <div className="flex justify-between font-bold">
            <span>Total</span>
            <span>{formatCurrency(order.total_amount)}</span>
          </div>
          <div className="mt-2 flex flex-col gap-1 rounded-md bg-muted p-2">
            <div className="flex justify-between">
              <span>Monto abonado</span>
              <span>{formatCurrency(order.paid_amount)}</span>
            </div>
            {balanceDue > 0 ? (
              <div className="flex justify-between text-orange-600">
                <span>Saldo restante:</span>
                <span>{formatCurrency(balanceDue)}</span>
              </div>
            ) : (
              <div className="flex justify-between">
                <span>Estado de pago:</span>
                <span className="text-green-700">Completado</span>
              </div>
            )}
          </div>
        </CardContent>
      </Card>
    </div>
  );
}

function PaymentsTab({ client, orderId }: { client: BackendClient; orderId: number }) {
  const payments = useOrderPayments(client, orderId);
  return (
    <Table>
      <TableHeader>
        <TableRow>
          <TableHead>Fecha</TableHead>
          <TableHead>Método</TableHead>
          <TableHead>Monto Pagado</TableHead>
        </TableRow>
      </TableHeader>
      <TableBody>
        <QueryState
          read={payments}
          loading={<Skeleton className="h-6 w-full" />}
          failure="No se pudieron cargar los pagos de esta orden."
          isEmpty={(payments.data ?? []).length === 0}
          empty={
            <p className="text-center text-muted-foreground">
              No hay pagos registrados para esta orden.
            </p>
          }
          frame={(state) => (
            <TableRow>
              <TableCell colSpan={3}>{state}</TableCell>
            </TableRow>
          )}
        >
          {(payments.data ?? []).map((payment) => {
            const name = payment.method?.name;
            return (
              <TableRow key={payment.id}>
                <TableCell>
                  {payment.created_at ? formatOrderDate(payment.created_at) : "---"}
                </TableCell>
                <TableCell>
                  <Badge variant="outline">
                    {(name && paymentMethodLabels[name.toUpperCase()]) || name || "N/A"}
                  </Badge>
                </TableCell>
                <TableCell>
                  <p>
                    {formatCurrency(payment.amount)} {payment.currency?.name}
                  </p>
                  {payment.exchange_rate !== 1 ? (
                    <p className="text-xs text-muted-foreground">
                      ({formatCurrency(payment.amount * payment.exchange_rate)} ARS)
                    </p>
                  ) : null}
                </TableCell>
              </TableRow>
            );
          })}
        </QueryState>
      </TableBody>
    </Table>
  );
}

export function OrderDetailPanel({
  client,
  orderId,
  onClose,
  operatorId,
  onPrintDirect,
  onEditOrder,
  shiftId,
}: OrderDetailPanelProps) {
  const detail = useOrderDetail(client, orderId);
  const order = detail.data;
  const status = order?.status.name ?? Status.PENDING;

  return (
    <Sheet open={orderId !== null} onOpenChange={(open) => !open && onClose()}>
      <SheetContent className="flex w-full flex-col sm:max-w-lg">
        <SheetHeader>
          <SheetTitle className="flex items-center gap-2">
            {detail.isPending
              ? "Cargando orden..."
              : `Detalle de la orden #${order ? orderNumber(order) : ""}`}
            {order && (
              <Badge className={`uppercase ${getOrderStatusBadgeClass(status)}`}>
                {getOrderStatusLabel(status)}
              </Badge>
            )}
          </SheetTitle>
          <SheetDescription>
            {order?.created_at ? formatOrderDate(order.created_at) : "---"}
          </SheetDescription>
        </SheetHeader>
        <ScrollArea className="flex-1 px-4">
          {detail.isPending ? (
            <div className="flex flex-col gap-3">
              <Skeleton className="h-24" />
              <Skeleton className="h-24" />
              <Skeleton className="h-24" />
            </div>
          ) : !order ? (
            // An order that can't be read whole is not shown in part.
            <LoadFailure message="Ocurrió un error o la orden no existe." read={detail} />
          ) : (
            <Tabs defaultValue="summary">
              <TabsList>
                <TabsTrigger value="summary">Resumen</TabsTrigger>
                <TabsTrigger value="payments">Pagos</TabsTrigger>
              </TabsList>
              <TabsContent value="summary">
                <SummaryTab order={order} onEditOrder={onEditOrder} />
              </TabsContent>
              <TabsContent value="payments">
                <PaymentsTab client={client} orderId={order.id} />
              </TabsContent>
            </Tabs>
          )}
        </ScrollArea>
        {order && (
          <div className="flex flex-col gap-2 border-t p-4">
            <OrderStatusActions
              client={client}
              orderId={order.id}
              businessId={order.business?.id ?? 0}
              status={status}
              balanceDue={order.total_amount - order.paid_amount}
              operatorId={operatorId}
              shiftId={shiftId}
            />
            <Separator />
            <OrderReprintButtons client={client} order={order} onPrintDirect={onPrintDirect} />
          </div>
        )}
      </SheetContent>
    </Sheet>
  );
}
