// A charge whose outcome is not known yet. It is kept with the cart from the moment the request
// leaves until the backend's answer, or a look-up of the order it would have recorded, says
// whether the sale exists; until then the cart cannot be charged again, after a reload too.
import type { DispatchOrderResult } from "@/data/orders/types";
import type { CompletedSale } from "./completed-order";

// What the success screen needs of the sale as it was sent, should it turn out recorded.
export type SentSale = Omit<CompletedSale, "result" | "currencies">;

export interface CheckoutAttempt {
  // Carried in the order's metadata, where the look-up finds it.
  id: string;
  // When the request left, in milliseconds since the epoch.
  sentAt: number;
  sale: SentSale;
}

// Far longer than the backend lets one call run: once it has passed since the request left,
// the sale is either recorded or never will be, so a look-up that does not find it is final.
export const CHECKOUT_TIME_LIMIT_MS = 30_000;

class CheckoutTimeout extends Error {
  constructor() {
    super("El servidor no respondió a tiempo.");
    this.name = "CheckoutTimeout";
  }
}

// The request's answer, or a CheckoutTimeout once the time limit has passed without one.
export function withinTimeLimit<T>(request: Promise<T>): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new CheckoutTimeout()), CHECKOUT_TIME_LIMIT_MS);
  });
  return Promise.race([request, timeout]).finally(() => clearTimeout(timer));
}

// The backend refuses a sale with its error's code (a raised exception, a constraint, a
// time-out of its own), and then nothing of the call is kept. An error without a code did not
// come from it: the network failed, a gateway answered, the answer was lost or unreadable, or
// the time limit passed; the sale may or may not be recorded.
export function isRefusal(error: unknown): boolean {
  const code = typeof error === "object" && error !== null && "code" in error && error.code;
  return typeof code === "string" && code !== "";
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

// Looks the attempt's order up until the answer is final: found, or not found once the time
// limit since sending has passed (before that the backend may still be recording it). Rejects
// when the backend cannot be reached.
async function settle(
  attempt: CheckoutAttempt,
  lookUp: () => Promise<DispatchOrderResult | null>,
): Promise<DispatchOrderResult | null> {
  for (;;) {
    const found = await lookUp();
    if (found) return found;
    const wait = attempt.sentAt + CHECKOUT_TIME_LIMIT_MS - Date.now();
    if (wait <= 0) return null;
    await sleep(wait);
  }
}

// One look-up per attempt at a time: the sales screen may be left and opened again while one
// runs, and each opening asks.
const settling = new Map<string, Promise<DispatchOrderResult | null>>();

export function settleAttempt(
  attempt: CheckoutAttempt,
  lookUp: () => Promise<DispatchOrderResult | null>,
): Promise<DispatchOrderResult | null> {
  let running = settling.get(attempt.id);
  if (!running) {
    running = settle(attempt, lookUp).finally(() => settling.delete(attempt.id));
    settling.set(attempt.id, running);
  }
  return running;
}
