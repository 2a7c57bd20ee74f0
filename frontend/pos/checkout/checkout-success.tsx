// What the operator sees after a charge: the order's number, what was paid and the change,
// the ticket buttons, and the way to the next sale.
import { CircleCheck, Printer } from "lucide-react";
import { supabase } from "@/data/client";
import { useOperatorStore } from "@/data/stores/operator-store";
import type { TerminalData } from "@/data/stores/terminal-store";
import { useTerminalContext } from "@/data/terminal/hooks";
import type { TicketKind } from "@/printing";
import { Button } from "@/ui/button";
import { formatPesos } from "@/data/domain";
import type { PosCheckout } from "../use-pos-checkout";
import type { CompletedOrder } from "./completed-order";
import { useSalePrints } from "./success-prints";

const methodLabel = (order: CompletedOrder) => {
  if (order.method === "CUSTOM") return "Mixto (Múltiples métodos)";
  if (order.method === "CASH") return "Efectivo";
  return "Billetera Virtual";
};

function Row({ label, value, className }: { label: string; value: string; className?: string }) {
  return (
    <div className={`flex justify-between ${className ?? ""}`}>
      <span>{label}</span>
      <span>{value}</span>
    </div>
  );
}

function PrintButtons({ order, terminal }: { order: CompletedOrder; terminal: TerminalData }) {
  const operatorName = useOperatorStore((state) => state.currentOperator?.name);
  const context = useTerminalContext(supabase, terminal.businessId, terminal.branchId);
  const { print, isRecording } = useSalePrints(supabase, order);
  const press = (kind: TicketKind) =>
    void print(kind, { terminal, businessName: context.data?.business?.name, operatorName });
  return (
    <div className="grid w-full grid-cols-2 gap-2">
      <Button variant="outline" disabled={isRecording} onClick={() => press("receipt")}>
        <Printer />
        {isRecording ? "Procesando..." : "Imprimir Ticket"}
      </Button>
      <Button variant="outline" disabled={isRecording} onClick={() => press("kitchen")}>
        <Printer />
        {isRecording ? "Procesando..." : "Imprimir Comanda"}
      </Button>
    </div>
  );
}

export function CheckoutSuccess({
  checkout,
  order,
  terminal,
}: {
  checkout: PosCheckout;
  order: CompletedOrder;
  terminal: TerminalData;
}) {
  const { store } = checkout.state;
  const edited = store.editingOrderId !== null;
  const missing = order.total - order.paidAmount;
  return (
    <div className="flex h-full flex-col items-center gap-4 p-4 text-center">
      <CircleCheck className="size-16 text-green-600" />
      <h2 className="text-2xl font-bold">{edited ? "¡Orden Actualizada!" : "¡Cobro Exitoso!"}</h2>
      <p className="text-muted-foreground">
        {`Orden #${String(order.localId)} • ${order.clientName}`}
        {store.selectedTableId !== null && " • En Mesa"}
      </p>
      <div
        className="grid w-full gap-1 rounded-md border p-3 text-left"
        data-testid="success-summary"
      >
        <Row label="Total cobrado:" value={formatPesos(order.total)} className="font-bold" />
        <Row label="Método:" value={methodLabel(order)} />
        {missing > 0 && (
          <Row label="Falta pagar:" value={formatPesos(missing)} className="text-orange-600" />
        )}
        {order.method === "CASH" && (
          <>
            <Row label="Abonó con:" value={formatPesos(order.amountTendered ?? 0)} />
            <Row label="Vuelto:" value={formatPesos(order.change ?? 0)} />
          </>
        )}
      </div>
      <PrintButtons order={order} terminal={terminal} />
      <Button className="mt-auto w-full" size="lg" onClick={checkout.actions.handleClearCart}>
        Nueva Orden
      </Button>
    </div>
  );
}
