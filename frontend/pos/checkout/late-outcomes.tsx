// What becomes of a charge after the cashier decided its outcome is told on whatever screen is
// open. It is told from here, a module of its own fetched when first needed, and not by the
// sales screen, which may have been left since. A decision is checked against the backend once the
// send it was about has ended and the backend answers a look-up of its id (looked up again and
// again until it does):
// - "No se registró", but an order holds the id: it exists beside whatever was charged since;
// - "La venta quedó registrada": the order found is set against the sale declared, and what was
//   not recorded is told, or that nothing reached the server.
// Each is also logged with its attempt id.
import { Link } from "@tanstack/react-router";
import { formatPesos } from "@/data/domain";
import type { DispatchOrderResult, FoundCheckoutOrder } from "@/data/orders/types";
import { toast } from "@/ui/toast";
import { useCartStore } from "../cart/cart-store";
import { type CheckoutAttempt, openCharge, sameSend, timerDelay } from "./checkout-attempt";
import { orderLabel } from "./completed-order";
import { compareWithRecord } from "./recorded-order";
import { declaredSaleText } from "./sale-differences";

// What the module reads and refreshes of the backend's orders.
export interface OrderReads {
  lookUp(attemptId: string): Promise<FoundCheckoutOrder | null>;
  // An order nobody knew of is told: the lists that show orders are read again.
  ordersChanged(): void;
}

export type CashierDecision = "recorded" | "not_recorded";

interface Decided {
  decision: CashierDecision;
  // The send the cashier decided on; for "recorded", the sale declared.
  attempt: CheckoutAttempt;
  reads: OrderReads;
}

// The cashier's decisions, by attempt id: the latest one counts.
const decisions = new Map<string, Decided>();
// Decisions checked against the backend, or being checked: each is told once.
const checked = new WeakSet<Decided>();

// The first wait between look-ups while the backend does not answer, doubled each time up to
// the longest.
export const RETRY_FIRST_MS = 5_000;
const RETRY_LONGEST_MS = 60_000;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, timerDelay(ms)));

function tell({ attempt, reads }: Decided, text: string, orderId: number | null): void {
  console.warn("Resultado tardío de un cobro:", { attemptId: attempt.id, orderId, text });
  if (orderId !== null) reads.ordersChanged();
  const id = `late-outcome-${attempt.id}`;
  toast.warning(text, {
    id,
    duration: Infinity,
    action:
      orderId === null ? undefined : (
        <Link
          to="/dashboard/orders"
          search={{ orderId }}
          className="shrink-0 rounded-md border px-2 py-1 text-xs font-medium"
          onClick={() => toast.dismiss(id)}
        >
          Ver orden
        </Link>
      ),
  });
}

// The order found for a sale the cashier took for recorded, set against that sale.
function tellDeclared(made: Decided, found: FoundCheckoutOrder | null): void {
  const { attempt: declared } = made;
  const { sale } = declared;
  if (!found) {
    tell(
      made,
      `La venta que diste por registrada, por ${formatPesos(sale.totals.totalAmount)}, no llegó al servidor: no quedó ninguna orden.`,
      null,
    );
    return;
  }
  const label = orderLabel({ id: found.orderId, localId: found.localId }) ?? "una orden";
  // Found by the id of a sale sent with this cart alone, the order is that sale.
  if (!found.detail && !declared.otherCarts) return;
  if (!found.detail) {
    tell(
      made,
      `La venta que diste por registrada quedó como ${label}, pero la orden no se pudo leer para compararla: revisala en Historial de Órdenes.`,
      found.orderId,
    );
    return;
  }
  const { check, lacking } = compareWithRecord(sale, sale.lines, found.detail, declared.otherCarts);
  if (!check) {
    console.info("La venta dada por registrada quedó como se declaró:", {
      attemptId: declared.id,
      orderId: found.orderId,
    });
    return;
  }
  const lackingLines =
    check.kind === "differs"
      ? lacking.map((line) => ({
          name: line.item.name,
          quantity: line.quantity,
          unit: line.item.base_unit ?? null,
        }))
      : [];
  tell(made, declaredSaleText(label, check, lackingLines), found.orderId);
}

// An order holds the id of a sale the cashier said was not recorded. The cart that still holds
// that sale, sold or on its way, settles it with that order; else the order is one nobody knows
// of.
function tellGivenUp(made: Decided, order: FoundOrder): void {
  const { saleAttempt, completedOrder, checkoutAttempt } = useCartStore.getState();
  if (saleAttempt?.id === made.attempt.id && (completedOrder || checkoutAttempt)) return;
  const label = orderLabel({ id: order.orderId, localId: order.localId }) ?? "una orden";
  const total = order.total === null ? "" : `, por ${formatPesos(order.total)}`;
  tell(
    made,
    `La venta que se dio por no registrada quedó registrada como ${label}${total}: existe además de lo que se cobró después.`,
    order.orderId,
  );
}

type FoundOrder = Pick<FoundCheckoutOrder, "orderId" | "localId" | "total">;

// Looks the decided sale's order up until the backend answers, then tells what it holds.
async function checkDecision(decided: Decided): Promise<void> {
  if (checked.has(decided)) return;
  checked.add(decided);
  const { attempt, decision, reads } = decided;
  for (let wait = RETRY_FIRST_MS; ; wait = Math.min(wait * 2, RETRY_LONGEST_MS)) {
    let found: FoundCheckoutOrder | null;
    try {
      found = await reads.lookUp(attempt.id);
    } catch (error) {
      console.error("No se pudo buscar la orden de un cobro decidido por el cajero:", {
        attemptId: attempt.id,
        error,
      });
      await sleep(wait);
      continue;
    }
    if (decision === "recorded") tellDeclared(decided, found);
    else if (found) tellGivenUp(decided, found);
    else console.info("El cobro dado por no registrado no figura:", { attemptId: attempt.id });
    return;
  }
}

// The cashier's decision on a charge nobody could settle. One whose send has ended already is
// checked now; one still open, when its send ends.
export function decided(
  attempt: CheckoutAttempt,
  decision: CashierDecision,
  reads: OrderReads,
): void {
  const made = { decision, attempt, reads };
  decisions.set(attempt.id, made);
  if (!openCharge(attempt)) void checkDecision(made);
}

// How a send ended after the charge was settled without it.
export type LateEnd = { result: DispatchOrderResult } | { error: unknown };

export function endedLate(attempt: CheckoutAttempt, end: LateEnd): void {
  const made = decisions.get(attempt.id);
  if (!made) return;
  if ("error" in end) {
    console.info("Fallo de un cobro ya resuelto:", { attemptId: attempt.id, error: end.error });
    void checkDecision(made);
  } else if (made.decision === "not_recorded") {
    checked.add(made);
    const { orderId, localId } = end.result;
    tellGivenUp(made, { orderId, localId, total: attempt.sale.totals.totalAmount });
  } else if (sameSend(made.attempt, attempt)) {
    // The declared send's own answer: recorded as declared.
    checked.add(made);
  } else {
    void checkDecision(made);
  }
}
