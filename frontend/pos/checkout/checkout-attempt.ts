// A charge of the cart. Its id belongs to the sale in progress: every send of the sale carries
// the same id until it is sold or emptied, changed or not, so the look-up, and a backend that
// keeps one order per id, can tell a repeat, and a late copy of an earlier send and a later one
// can never both become orders. A charge whose outcome is not known yet is kept with the cart
// from the moment the request leaves until the backend's answer, a look-up of the order it would
// have recorded, or the cashier's own decision settles it; until then the cart cannot be charged
// again, after a reload too.
import { ANSWER_TIME_LIMIT_MS, answerField, isRefusal, isSessionExpired } from "@/data/connection";
import { getErrorMessage } from "@/data/domain";
import type { DispatchOrderResult } from "@/data/orders/types";
import { AnswerShapeError } from "@/data/rows";
import type { SaleAttempt } from "../cart/types";
import type { CompletedSale } from "./completed-order";

// What the success screen needs of the sale as it was sent, should it turn out recorded, and
// the payments the order it adds to held before the sale was first sent (`SaleAttempt`): the
// payments it holds beyond them are the sale's, whatever either clock says.
export type SentSale = Omit<CompletedSale, "result" | "currencies"> &
  Pick<SaleAttempt, "heldPaymentIds">;

// The id is carried in the order's metadata, where the look-up finds it; when the id went out
// before with another cart, an order found by it may be that cart's.
export interface CheckoutAttempt extends SaleAttempt {
  // When the request left, on the monotonic clock of the page that sent it, and that page's
  // time origin: a wall clock set forward or back must never shorten the wait.
  sentAt: number;
  page: number;
  sale: SentSale;
}

// The cashier's own word on a charge nobody could settle, and the send it was about.
export type CashierDecision = "recorded" | "not_recorded";

export interface DecidedSale {
  decision: CashierDecision;
  attempt: CheckoutAttempt;
}

// The id and history of the next send of a sale: the sale's own id once it has one, and the
// payments the order it adds to held before its first send (`heldPaymentIds`, read only for a
// sale that has none yet).
export function nextSend(
  previous: SaleAttempt | null,
  payload: string,
  newId: () => string,
  heldPaymentIds: number[] | null = null,
): SaleAttempt {
  if (!previous) return { id: newId(), payload, otherCarts: false, heldPaymentIds };
  return {
    id: previous.id,
    payload,
    otherCarts: previous.otherCarts || previous.payload !== payload,
    heldPaymentIds: previous.heldPaymentIds ?? heldPaymentIds,
  };
}

// Far longer than the backend lets one call run: once it has passed since the request left and
// the request has ended, the sale is either recorded or never will be, so a look-up made after
// both that does not find it is final.
export const CHECKOUT_TIME_LIMIT_MS = ANSWER_TIME_LIMIT_MS;

// The longest delay a timer takes; a longer one fires at once.
export const MAX_TIMER_DELAY_MS = 2 ** 31 - 1;

export function timerDelay(ms: number): number {
  return Math.min(Math.max(0, ms), MAX_TIMER_DELAY_MS);
}

// The page's monotonic clock: milliseconds since the page loaded, and when it loaded.
export interface PageClock {
  origin(): number;
  now(): number;
}

export const pageClock: PageClock = {
  origin: () => performance.timeOrigin,
  now: () => performance.now(),
};

// The attempt with a send time this page's clock can count from. A reload ends the page's view
// of its request, so an attempt sent by an earlier page counts from the moment this page first
// sees it; a time ahead of the clock (a damaged or foreign stamp) counts as now.
export function onThisPage(attempt: CheckoutAttempt, clock: PageClock): CheckoutAttempt {
  const now = clock.now();
  if (attempt.page === clock.origin() && attempt.sentAt <= now) return attempt;
  return { ...attempt, sentAt: now, page: clock.origin() };
}

type SendTime = Pick<CheckoutAttempt, "sentAt">;

// How long the page has waited for an attempt sent on it, and how much of the limit is left.
export function waited(attempt: SendTime, clock: PageClock): number {
  return clock.now() - attempt.sentAt;
}

export function timeLimitLeft(attempt: SendTime, clock: PageClock): number {
  return Math.max(0, CHECKOUT_TIME_LIMIT_MS - waited(attempt, clock));
}

// One send of an attempt: the sale's sends share its id, never their send time.
export function sameSend(a: SendTime & { id: string }, b: SendTime & { id: string }): boolean {
  return a.id === b.id && a.sentAt === b.sentAt;
}

const sendKey = (attempt: SendTime & { id: string }) => `${attempt.id}@${String(attempt.sentAt)}`;

// The requests this page has sent and not yet seen end, by send. An open request is never given
// up on by itself: the backend may still record it, whatever time has passed.
const openCharges = new Map<string, Promise<DispatchOrderResult>>();

export function trackCharge(
  attempt: CheckoutAttempt,
  request: Promise<DispatchOrderResult>,
): Promise<DispatchOrderResult> {
  const key = sendKey(attempt);
  openCharges.set(key, request);
  const ended = () => openCharges.delete(key);
  request.then(ended, ended);
  return request;
}

export function openCharge(attempt: CheckoutAttempt): Promise<DispatchOrderResult> | undefined {
  return openCharges.get(sendKey(attempt));
}

// The unique index on the attempt id refused the send: an order with this id exists, made by an
// earlier send of the sale, with this cart or another. The order is looked up; only when it is
// not found is the refusal what it says.
export function isRecordedIdRefusal(error: unknown): boolean {
  return isRefusal(error) && answerField(error, "code") === "23505";
}

export const SESSION_EXPIRED_MESSAGE =
  "La sesión expiró. Ingresá tu PIN de nuevo para confirmar el cobro.";

// Why a look-up could not tell whether the sale is recorded: the backend answered it with an
// error (its reason kept to show), or with rows that are no proof of an order (a row without a
// readable id), the operator's session expired, or the backend was not reached at all (no
// answer, or a gateway saying it could not reach it).
export type LookUpFailure =
  | { reason: "refused"; message: string }
  | { reason: "unexpected" }
  | { reason: "expired" }
  | { reason: "offline" };

const GATEWAY_STATUSES = new Set([502, 503, 504]);

export function lookUpFailure(error: unknown): LookUpFailure {
  if (isSessionExpired(error)) return { reason: "expired" };
  if (error instanceof AnswerShapeError) return { reason: "unexpected" };
  const status = answerField(error, "status");
  const answered = typeof status === "number" && status >= 400 && !GATEWAY_STATUSES.has(status);
  return answered ? { reason: "refused", message: getErrorMessage(error) } : { reason: "offline" };
}

// What looking a charge up tells: the order it recorded; that it recorded none, which is final
// once the look-up started after its request ended and the time limit since sending passed;
// or nothing yet, while its request is still open on this page and its end will tell.
export type LookUpVerdict<Found> = { recorded: Found } | "not_recorded" | "open";

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, timerDelay(ms)));

// Rejects when a look-up fails: the outcome then stays unknown.
async function settle<Found>(
  sent: CheckoutAttempt,
  lookUp: () => Promise<Found | null>,
  clock: PageClock,
): Promise<LookUpVerdict<Found>> {
  const attempt = onThisPage(sent, clock);
  for (;;) {
    const open = openCharge(sent) !== undefined;
    const final = !open && timeLimitLeft(attempt, clock) === 0;
    const found = await lookUp();
    if (found) return { recorded: found };
    if (final) return "not_recorded";
    if (open) return "open";
    await sleep(timeLimitLeft(attempt, clock));
  }
}

// One look-up per attempt at a time: the sales screen may be left and opened again while one
// runs, and each opening asks. Asked again (the cashier's "Verificar de nuevo"), a fresh one
// starts, so a look-up that never ends holds nothing.
const settling = new Map<string, Promise<LookUpVerdict<unknown>>>();

export function settleAttempt<Found>(
  attempt: CheckoutAttempt,
  lookUp: () => Promise<Found | null>,
  { clock = pageClock, again = false }: { clock?: PageClock; again?: boolean } = {},
): Promise<LookUpVerdict<Found>> {
  // Every look-up of one attempt finds the same kind of order.
  let running = again
    ? undefined
    : (settling.get(attempt.id) as Promise<LookUpVerdict<Found>> | undefined);
  if (!running) {
    const started: Promise<LookUpVerdict<Found>> = settle(attempt, lookUp, clock).finally(() => {
      if (settling.get(attempt.id) === started) settling.delete(attempt.id);
    });
    running = started;
    settling.set(attempt.id, running);
  }
  return running;
}
