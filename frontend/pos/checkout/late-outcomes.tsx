// What becomes of a charge after the cashier decided its outcome is told on whatever screen is
// open. It is told from here, a module of its own fetched when first needed, and not by the
// sales screen, which may have been left since. The decisions are kept with the cart
// (`decidedSales`), so a reload or a restart goes on where the page left: each is checked
// against the backend once the send it was about has ended and the backend answers a look-up
// of its id (looked up again and again until it does):
// - "No se registró", but an order holds the id: the same sale may now be charged twice;
// - "La venta quedó registrada": the order found is set against the sale declared, and what was
//   not recorded is told, or that nothing reached the server; a success screen still showing
//   that sale shows the order found.
// Each is also logged with its attempt id.
import { Link } from "@tanstack/react-router";
import { formatPesos } from "@/data/domain";
import type { DispatchOrderResult } from "@/data/orders/types";
import { toast } from "@/ui/toast";
import { useCartStore } from "../cart/cart-store";
import {
  type CheckoutAttempt,
  type DecidedSale,
  onThisPage,
  openCharge,
  pageClock,
  sameSend,
  timeLimitLeft,
  timerDelay,
} from "./checkout-attempt";
import { orderLabel } from "./completed-order";
import {
  addsToOrder,
  compareWithRecord,
  type FoundSale,
  type Recording,
  soldSale,
} from "./recorded-order";
import { declaredSaleText } from "./sale-differences";

// What the module reads and refreshes of the backend's orders.
export interface OrderReads {
  lookUp(attempt: CheckoutAttempt): Promise<FoundSale | null>;
  // An order nobody knew of is told: the lists that show orders are read again.
  ordersChanged(): void;
}

// The reads of the screen that last handed the decisions over.
let reads: OrderReads | null = null;
// The decisions being checked against the backend: each is checked once at a time.
const checking = new Set<string>();
const checkKey = ({ attempt, decision }: DecidedSale) =>
  `${attempt.id}@${String(attempt.sentAt)}@${decision}`;

// The first wait between look-ups while the backend does not answer, doubled each time up to
// the longest.
export const RETRY_FIRST_MS = 5_000;
const RETRY_LONGEST_MS = 60_000;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, timerDelay(ms)));

// The decision as kept now: a later one on the same sale replaces it, a told one is gone.
const kept = (made: DecidedSale) =>
  useCartStore
    .getState()
    .decidedSales.find(
      ({ attempt, decision }) => decision === made.decision && sameSend(attempt, made.attempt),
    );

function told(made: DecidedSale): void {
  if (kept(made)) useCartStore.getState().dropDecision(made.attempt.id);
}

const SEE_HISTORY = "revisá la orden en Historial de Órdenes.";

function tell({ attempt }: DecidedSale, text: string, orderId: number | null): void {
  console.warn("Resultado tardío de un cobro:", { attemptId: attempt.id, orderId, text });
  if (orderId !== null) reads?.ordersChanged();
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

// A success screen that still shows the sale taken for recorded shows what the backend holds.
function showOnSuccessScreen({ attempt }: DecidedSale, recording: Recording): void {
  const { saleAttempt, completedOrder, cart, recordSale } = useCartStore.getState();
  if (saleAttempt?.id !== attempt.id || completedOrder?.check?.kind !== "declared") return;
  recordSale(soldSale(recording, Object.values(cart), []));
}

// The order found for a sale the cashier took for recorded, set against that sale.
function tellDeclared(made: DecidedSale, found: FoundSale | null): void {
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
  showOnSuccessScreen(made, {
    by: "look-up",
    found,
    sent: sale,
    otherCarts: declared.otherCarts,
  });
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
  const { check, lacking } = compareWithRecord(
    sale,
    sale.lines,
    found.detail,
    declared.otherCarts,
    found.addedPayments,
  );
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

// What a sale given up on was charged, as an order found by its id says: the payments an order
// added to gained since the send, or the order's own total; null when not known.
function chargedAmount(sale: CheckoutAttempt["sale"], found: FoundSale): number | null {
  if (!addsToOrder(sale)) return found.total;
  if (!found.addedPayments?.length) return null;
  return found.addedPayments.reduce(
    (sum, payment) => sum + Math.round(payment.amount * payment.exchange_rate),
    0,
  );
}

// An order holds the id of a sale the cashier said was not recorded. The cart that still holds
// that sale settles it: already sold or on its way, by its own send; else the cart is that sale,
// recorded, and shown so, never charged again. A sale no cart holds any more may have been
// charged again since, and charged twice.
function tellGivenUp(
  made: DecidedSale,
  recording: Extract<Recording, { by: "answer" | "look-up" }>,
  amount: number | null,
): void {
  const { saleAttempt, completedOrder, checkoutAttempt, cart, recordSale } =
    useCartStore.getState();
  const inCart = saleAttempt?.id === made.attempt.id;
  if (inCart && (completedOrder || checkoutAttempt)) return;
  const { orderId, localId } = recording.by === "answer" ? recording.result : recording.found;
  const label = orderLabel({ id: orderId, localId }) ?? "una orden";
  if (inCart) {
    recordSale(soldSale(recording, Object.values(cart), []));
    tell(
      made,
      `La venta que diste por no registrada quedó registrada como ${label}: no la cobres de nuevo.`,
      orderId,
    );
    return;
  }
  const by = amount === null ? "" : `, por ${formatPesos(amount)}`;
  // A sale that added to an order is found on the very order it was adding to.
  const where = addsToOrder(made.attempt.sale)
    ? `en la ${label} que estabas actualizando${by}`
    : `como ${label}${by}`;
  tell(
    made,
    `La venta que diste por no registrada quedó registrada ${where}. Si la cobraste de nuevo, puede estar cobrada dos veces: ${SEE_HISTORY}`,
    orderId,
  );
}

// What the look-up of a decided sale found, or that it found nothing for good.
function tellFound(made: DecidedSale, found: FoundSale | null): void {
  const { attempt, decision } = made;
  if (decision === "recorded") {
    tellDeclared(made, found);
  } else if (found) {
    // The cart may hold the sale changed since: its lines are set against the order.
    const recording = { by: "look-up", found, sent: attempt.sale, otherCarts: true } as const;
    tellGivenUp(made, recording, chargedAmount(attempt.sale, found));
  } else {
    console.info("El cobro dado por no registrado no figura:", { attemptId: attempt.id });
  }
}

// Looks the decided sale's order up until the backend answers, then tells what it holds. Not
// found is final only once the send has ended and its time limit has passed (counted from the
// reload for one sent before it): until then the backend may still record it.
async function check(made: DecidedSale, orderReads: OrderReads): Promise<void> {
  const { attempt } = made;
  const key = checkKey(made);
  if (checking.has(key)) return;
  checking.add(key);
  const counted = onThisPage(attempt, pageClock);
  try {
    for (let wait = RETRY_FIRST_MS; kept(made);) {
      const final = !openCharge(attempt) && timeLimitLeft(counted, pageClock) === 0;
      let found: FoundSale | null;
      try {
        found = await orderReads.lookUp(attempt);
      } catch (error) {
        console.error("No se pudo buscar la orden de un cobro decidido por el cajero:", {
          attemptId: attempt.id,
          error,
        });
        await sleep(wait);
        wait = Math.min(wait * 2, RETRY_LONGEST_MS);
        continue;
      }
      // Told already by the end of its send, or decided again meanwhile.
      if (!kept(made)) return;
      if (found || final) {
        tellFound(made, found);
        told(made);
        return;
      }
      // Its send still open on this page: its end says more.
      if (openCharge(attempt)) return;
      await sleep(timeLimitLeft(counted, pageClock));
    }
  } finally {
    checking.delete(key);
  }
}

// The decisions kept with the cart, each checked unless its send is still open on this page
// (its end checks it): after a decision, and when the sales screen opens after a reload.
export function followDecisions(orderReads: OrderReads): void {
  reads = orderReads;
  for (const made of useCartStore.getState().decidedSales) {
    if (!openCharge(made.attempt)) void check(made, orderReads);
  }
}

// How a send ended after the charge was settled without it.
export type LateEnd = { result: DispatchOrderResult } | { error: unknown };

export function endedLate(attempt: CheckoutAttempt, end: LateEnd): void {
  const made = useCartStore
    .getState()
    .decidedSales.find((decided) => decided.attempt.id === attempt.id);
  if (!made || !reads) return;
  if ("error" in end) {
    console.info("Fallo de un cobro ya resuelto:", { attemptId: attempt.id, error: end.error });
    void check(made, reads);
  } else if (made.decision === "not_recorded") {
    // Answered, the send recorded the sale as it went.
    tellGivenUp(
      made,
      { by: "answer", result: end.result, sent: attempt.sale },
      attempt.sale.totals.totalAmount,
    );
    told(made);
  } else if (sameSend(made.attempt, attempt)) {
    // The declared send's own answer: recorded as declared.
    showOnSuccessScreen(made, { by: "answer", result: end.result, sent: attempt.sale });
    told(made);
  } else {
    void check(made, reads);
  }
}
