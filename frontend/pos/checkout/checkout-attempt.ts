// A charge of the cart. Its id belongs to the cart: every send of the same sale carries the same
// id, so the look-up, and a backend that keeps one order per id, can tell a repeat. A charge
// whose outcome is not known yet is kept with the cart from the moment the request leaves until
// the backend's answer, or a look-up of the order it would have recorded, says whether the sale
// exists; until then the cart cannot be charged again, after a reload too.
import type { DispatchOrderResult } from "@/data/orders/types";
import type { CompletedSale } from "./completed-order";

// What the success screen needs of the sale as it was sent, should it turn out recorded.
export type SentSale = Omit<CompletedSale, "result" | "currencies">;

export interface CheckoutAttempt {
  // Carried in the order's metadata, where the look-up finds it.
  id: string;
  // The payload the charge sent, but its id: a send of the very same sale reuses the id, any
  // change to the sale makes a new one.
  payload: string;
  // When the request left, on the monotonic clock of the page that sent it, and that page's
  // time origin: a wall clock set forward or back must never shorten the wait.
  sentAt: number;
  page: number;
  sale: SentSale;
}

// Far longer than the backend lets one call run: once it has passed since the request left and
// the request has ended, the sale is either recorded or never will be, so a look-up made after
// both that does not find it is final.
export const CHECKOUT_TIME_LIMIT_MS = 30_000;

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

// The requests this page has sent and not yet seen end, by attempt id. An open request is never
// given up on: the backend may still record it, whatever time has passed.
const openCharges = new Map<string, Promise<DispatchOrderResult>>();

export function trackCharge(
  id: string,
  request: Promise<DispatchOrderResult>,
): Promise<DispatchOrderResult> {
  openCharges.set(id, request);
  const ended = () => {
    if (openCharges.get(id) === request) openCharges.delete(id);
  };
  request.then(ended, ended);
  return request;
}

export function openCharge(id: string): Promise<DispatchOrderResult> | undefined {
  return openCharges.get(id);
}

export const SESSION_EXPIRED_MESSAGE =
  "La sesión expiró. Ingresá tu PIN de nuevo para confirmar el cobro.";

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, timerDelay(ms)));

// Looks the attempt's order up until the answer is final: found, or not found by a look-up that
// started once the request had ended and the time limit since sending had passed. Rejects
// when the backend cannot be reached.
async function settle(
  sent: CheckoutAttempt,
  lookUp: () => Promise<DispatchOrderResult | null>,
  clock: PageClock,
): Promise<DispatchOrderResult | null> {
  await openCharge(sent.id)?.catch(() => undefined);
  const attempt = onThisPage(sent, clock);
  for (;;) {
    const final = timeLimitLeft(attempt, clock) === 0;
    const found = await lookUp();
    if (found) return found;
    if (final) return null;
    await sleep(timeLimitLeft(attempt, clock));
  }
}

// One look-up per attempt at a time: the sales screen may be left and opened again while one
// runs, and each opening asks.
const settling = new Map<string, Promise<DispatchOrderResult | null>>();

export function settleAttempt(
  attempt: CheckoutAttempt,
  lookUp: () => Promise<DispatchOrderResult | null>,
  clock: PageClock = pageClock,
): Promise<DispatchOrderResult | null> {
  let running = settling.get(attempt.id);
  if (!running) {
    running = settle(attempt, lookUp, clock).finally(() => settling.delete(attempt.id));
    settling.set(attempt.id, running);
  }
  return running;
}
