// What the operator sees after a charge: the order's number, what was paid and the change,
// the ticket buttons, and the way to the next sale.
import { CircleCheck } from "lucide-react";
import { Button } from "@/ui/button";
import { pesoText } from "../money-text";
import type { PosCheckout } from "../use-pos-checkout";
import type { CompletedOrder } from "./completed-order";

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

export function CheckoutSuccess({
  checkout,
  order,
}: {
  checkout: PosCheckout;
  order: CompletedOrder;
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
        <Row label="Total cobrado:" value={pesoText(order.total)} className="font-bold" />
        <Row label="Método:" value={methodLabel(order)} />
        {missing > 0 && (
          <Row label="Falta pagar:" value={pesoText(missing)} className="text-orange-600" />
        )}
        {order.method === "CASH" && (
          <>
            <Row label="Abonó con:" value={pesoText(order.amountTendered ?? 0)} />
            <Row label="Vuelto:" value={pesoText(order.change ?? 0)} />
          </>
        )}
      </div>
      <Button className="mt-auto w-full" size="lg" onClick={checkout.actions.handleClearCart}>
        Nueva Orden
      </Button>
    </div>
  );
}
