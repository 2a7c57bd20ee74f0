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
import type { CartLine } from "../cart/types";
import type { PosCheckout } from "../use-pos-checkout";
import {
  type CompletedOrder,
  isPrintable,
  type LineSummary,
  orderLabel,
  type PrintableOrder,
} from "./completed-order";
import { figureTexts, lackingText, linesText, UNRECORDED_LINE } from "./sale-differences";
import { useSalePrints } from "./success-prints";

const methodLabel = (order: CompletedOrder) => {
  if (order.method === null) return "Sin pagos registrados";
  if (order.method === "CUSTOM") return "Mixto (Múltiples métodos)";
  if (order.method === "CASH") return "Efectivo";
  return "Billetera Virtual";
};

// The label and its value keep a gap between them however narrow the panel: a long value wraps
// on its own side.
function Row({ label, value, className }: { label: string; value: string; className?: string }) {
  return (
    <div className={`flex justify-between gap-2 ${className ?? ""}`}>
      <span>{label}</span>
      <span className="text-right">{value}</span>
    </div>
  );
}

function PrintButtons({ order, terminal }: { order: PrintableOrder; terminal: TerminalData }) {
  const operatorName = useOperatorStore((state) => state.currentOperator?.name);
  const context = useTerminalContext(supabase, terminal.businessId, terminal.branchId);
  const { print, isRecording } = useSalePrints(supabase, order);
  const press = (kind: TicketKind) =>
    void print(kind, { terminal, businessName: context.data?.business?.name, operatorName });
  return (
    // Side by side while both labels fit, one under the other in a narrow panel.
    <div className="flex w-full flex-wrap gap-2 *:flex-1">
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

const summaryOf = (line: CartLine): LineSummary => ({
  name: line.item.name,
  quantity: line.quantity,
  unit: line.item.base_unit ?? null,
});

const PRINT_FROM_HISTORY = "Los tickets de esta venta se imprimen desde Historial de Órdenes.";
const CART_KEPT =
  "El carrito queda para la próxima venta: revisá la orden en Historial de Órdenes antes de cobrarlo.";

// What the cashier must know when the order recorded is not, or is not known to be, the sale
// as the cart had it: the cart's lines it lacks, which start the next sale, and each figure it
// recorded otherwise.
function SaleCheckNote({ order }: { order: CompletedOrder }) {
  const { check } = order;
  if (!check) return null;
  const label = orderLabel(order);
  const as = label ? ` como ${label}` : "";
  let texts: string[];
  if (check.kind === "declared") {
    texts = [
      "La venta se dio por registrada según tu confirmación, sin leer la orden.",
      PRINT_FROM_HISTORY,
    ];
  } else if (check.kind === "unread") {
    texts = [
      "La venta quedó registrada, pero la orden no se pudo leer completa.",
      PRINT_FROM_HISTORY,
    ];
  } else if (check.kind === "uncompared") {
    texts = [
      `La venta quedó registrada${as}, pero la orden no se pudo leer completa para compararla con el carrito.`,
      CART_KEPT,
    ];
  } else if (check.kind === "lines-unrecorded") {
    texts = [
      `La venta quedó registrada${as}, pero ${UNRECORDED_LINE}: no se puede saber si coincide con el carrito.`,
      CART_KEPT,
      ...(isPrintable(order) ? [] : [PRINT_FROM_HISTORY]),
    ];
  } else {
    const lacking = order.nextSale.map(summaryOf);
    texts = [
      `La venta registrada es la ${label ?? "orden"}, por ${formatPesos(check.total)}: no coincide con el carrito.`,
      ...(lacking.length > 0
        ? [
            `${lackingText(lacking)} ${lacking.length === 1 ? "Quedó" : "Quedaron"} en el carrito para la próxima venta.`,
          ]
        : []),
      ...(check.extra.length > 0
        ? [`Incluye lo que el carrito ya no tiene: ${linesText(check.extra)}.`]
        : []),
      ...figureTexts(check, { linesDiffer: lacking.length > 0 || check.extra.length > 0 }),
      ...(isPrintable(order) ? [] : [PRINT_FROM_HISTORY]),
    ];
  }
  return (
    <div
      className="grid w-full gap-1 rounded-md border border-orange-300 bg-orange-50 p-3 text-left text-sm"
      data-testid="sale-check"
    >
      {texts.map((text) => (
        <p key={text}>{text}</p>
      ))}
    </div>
  );
}

// The order's own total, when it is not known to hold the cart's lines and was not read back
// to show its own figures (null when not known either); undefined when its figures can be shown.
function totalOnly({ check, record, nextSale }: CompletedOrder): number | null | undefined {
  if (record || !check) return undefined;
  if (check.kind === "uncompared" || check.kind === "lines-unrecorded") return check.total;
  if (check.kind === "differs" && (check.extra.length > 0 || nextSale.length > 0)) {
    return check.total;
  }
  return undefined;
}

function SaleSummary({ order }: { order: CompletedOrder }) {
  // An order added to whose lines are the cart's shows the payments it gained from the sale.
  const onlyTotal = totalOnly(order);
  if (onlyTotal !== undefined) {
    return (
      <Row
        label="Total de la orden:"
        value={onlyTotal === null ? "---" : formatPesos(onlyTotal)}
        className="font-bold"
      />
    );
  }
  const missing = order.total - order.paidAmount;
  return (
    <>
      <Row label="Total cobrado:" value={formatPesos(order.total)} className="font-bold" />
      <Row label="Método:" value={methodLabel(order)} />
      {missing > 0 && (
        <Row label="Falta pagar:" value={formatPesos(missing)} className="text-orange-600" />
      )}
      {order.amountTendered !== null && (
        <>
          <Row label="Abonó con:" value={formatPesos(order.amountTendered ?? 0)} />
          <Row label="Vuelto:" value={formatPesos(order.change ?? 0)} />
        </>
      )}
    </>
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
  const heading = [orderLabel(order), order.clientName].filter(Boolean).join(" • ");
  return (
    <div className="flex h-full flex-col items-center gap-4 overflow-y-auto p-4 text-center">
      <CircleCheck className="size-16 text-green-600" />
      <h2 className="text-2xl font-bold">{edited ? "¡Orden Actualizada!" : "¡Cobro Exitoso!"}</h2>
      <p className="text-muted-foreground">
        {heading}
        {store.selectedTableId !== null && " • En Mesa"}
      </p>
      <div
        className="grid w-full gap-1 rounded-md border p-3 text-left"
        data-testid="success-summary"
      >
        <SaleSummary order={order} />
      </div>
      <SaleCheckNote order={order} />
      {isPrintable(order) && <PrintButtons order={order} terminal={terminal} />}
      <Button className="mt-auto w-full" size="lg" onClick={checkout.actions.handleClearCart}>
        Nueva Orden
      </Button>
    </div>
  );
}
