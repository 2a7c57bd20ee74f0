import { afterEach, describe, expect, it, vi } from "vitest";
import {
  CHECKOUT_TIME_LIMIT_MS,
  type CheckoutAttempt,
  MAX_TIMER_DELAY_MS,
  onThisPage,
  type PageClock,
  settleAttempt,
  timeLimitLeft,
  timerDelay,
  trackCharge,
  waited,
} from "./checkout-attempt";

const PAGE = 1_700_000_000_000;
const clockAt = (now: number, origin = PAGE): PageClock => ({
  origin: () => origin,
  now: () => now,
});
const DAY = 24 * 60 * 60 * 1000;

const attempt = (id: string, sentAt: number): CheckoutAttempt => ({
  id,
  payload: "",
  sentAt,
  page: performance.timeOrigin,
  sale: {} as CheckoutAttempt["sale"],
});

describe("the time limit runs on the page's monotonic clock", () => {
  const sent = (sentAt: number, page = PAGE) => ({ ...attempt("sent", sentAt), page });

  it.each([
    ["sent 10 s ago", sent(50_000), 10_000],
    ["sent 45 s ago", sent(15_000), 45_000],
    ["stamped 40 days ahead: from now", sent(60_000 + 40 * DAY), 0],
    ["sent by the page before a reload: from the reload", sent(5, 7), 0],
    ["stored before sends kept their page: from the reload", sent(0, 0), 0],
  ])("%s", (_, stored, waitedMs) => {
    const clock = clockAt(60_000);
    const here = onThisPage(stored, clock);
    expect(here.page).toBe(PAGE);
    expect(waited(here, clock)).toBe(waitedMs);
    expect(timeLimitLeft(here, clock)).toBe(Math.max(0, CHECKOUT_TIME_LIMIT_MS - waitedMs));
    // Counted from there on, the wait grows with the clock.
    expect(waited(here, clockAt(90_000))).toBe(waitedMs + 30_000);
  });

  it.each([
    [-5, 0],
    [30_000, 30_000],
    [MAX_TIMER_DELAY_MS, MAX_TIMER_DELAY_MS],
    [40 * DAY, MAX_TIMER_DELAY_MS],
  ])("a delay of %s ms is set as %s ms", (ms, delay) => {
    expect(timerDelay(ms)).toBe(delay);
  });
});

describe("settling an attempt", () => {
  afterEach(() => vi.useRealTimers());

  it("stamped 40 days ahead, waits out the limit from now with two look-ups, and calls it unrecorded", async () => {
    vi.useFakeTimers();
    const lookUp = vi.fn(() => Promise.resolve(null));
    const settled = settleAttempt(attempt("ahead", performance.now() + 40 * DAY), lookUp);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(lookUp).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(CHECKOUT_TIME_LIMIT_MS);
    await expect(settled).resolves.toBeNull();
    expect(lookUp).toHaveBeenCalledTimes(2);
  });

  it("gives no verdict while the request is open, however long it takes", async () => {
    vi.useFakeTimers();
    let answer: (value: never) => void = () => undefined;
    const open = attempt("open", performance.now());
    trackCharge(open.id, new Promise((_, reject) => (answer = reject)));
    const lookUp = vi.fn(() => Promise.resolve(null));
    const settled = settleAttempt(open, lookUp);
    await vi.advanceTimersByTimeAsync(10 * CHECKOUT_TIME_LIMIT_MS);
    expect(lookUp).not.toHaveBeenCalled();
    answer(new TypeError("Failed to fetch") as never);
    await vi.advanceTimersByTimeAsync(0);
    await expect(settled).resolves.toBeNull();
    // The limit had passed when the request ended: one look-up after both is final.
    expect(lookUp).toHaveBeenCalledTimes(1);
  });
});
