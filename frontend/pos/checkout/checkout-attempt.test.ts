import { afterEach, describe, expect, it, vi } from "vitest";
import { AnswerShapeError } from "@/data/rows";
import {
  CHECKOUT_TIME_LIMIT_MS,
  type CheckoutAttempt,
  isRecordedIdRefusal,
  lookUpFailure,
  MAX_TIMER_DELAY_MS,
  nextSend,
  onThisPage,
  type PageClock,
  settleAttempt,
  timeLimitLeft,
  timerDelay,
  trackCharge,
  waited,
} from "./checkout-attempt";

it("tells an id recorded already by its code, from the backend itself", () => {
  expect(isRecordedIdRefusal({ message: "x", status: 409, code: "23505" })).toBe(true);
  expect(isRecordedIdRefusal({ message: "x", status: 409, code: "P0001" })).toBe(false);
  expect(isRecordedIdRefusal({ message: "x", status: 503, code: "23505" })).toBe(false);
});

describe("a look-up that fails leaves the outcome unknown, and says why", () => {
  const answer = (status: number | undefined, code?: string) =>
    Object.assign(new Error("permission denied for table Order"), { status, code });
  it.each([
    ["a refused read", answer(403, "42501"), "refused"],
    ["a function the column's type lacks", answer(400, "42883"), "refused"],
    ["an unknown table", answer(404, "PGRST205"), "refused"],
    ["a database failure", answer(500, "XX000"), "refused"],
    ["rows that are no proof of an order", new AnswerShapeError([]), "unexpected"],
    ["an expired session", answer(401, "PGRST301"), "expired"],
    [
      "a dropped connection",
      Object.assign(new TypeError("Failed to fetch"), { status: 0 }),
      "offline",
    ],
    ["a request that never got an answer", new TypeError("Failed to fetch"), "offline"],
    ["a gateway that could not reach the backend", answer(502), "offline"],
    ["a gateway's time-out", answer(504, "504"), "offline"],
  ])("%s: %s", (_, error, reason) => {
    const failure = lookUpFailure(error);
    expect(failure.reason).toBe(reason);
    if (failure.reason === "refused") expect(failure.message).toBe(error.message);
  });
});

describe("one attempt id per sale", () => {
  const newId = () => "new";
  const sent = (payload: string, otherCarts: boolean, heldPaymentIds: number[] | null = null) => ({
    id: "s",
    payload,
    otherCarts,
    heldPaymentIds,
  });
  it.each([
    ["a first send", null, "A", null, { id: "new", otherCarts: false, heldPaymentIds: null }],
    ["the same cart again", sent("A", false), "A", null, sent("A", false)],
    ["a changed cart", sent("A", false), "B", null, sent("B", true)],
    ["changed before, sent again", sent("B", true), "B", null, sent("B", true)],
    [
      "a first send adding to an order: the payments it held before",
      null,
      "A",
      [1],
      { id: "new", otherCarts: false, heldPaymentIds: [1] },
    ],
    [
      "a send adding to an order after others: the payments held before the first, never since",
      sent("A", false, [1]),
      "B",
      [1, 2],
      sent("B", true, [1]),
    ],
  ])("%s", (_, previous, payload, held, expected) => {
    expect(nextSend(previous, payload, newId, held)).toEqual({ ...expected, payload });
  });
});

const PAGE = 1_700_000_000_000;
const clockAt = (now: number, origin = PAGE): PageClock => ({
  origin: () => origin,
  now: () => now,
});
const DAY = 24 * 60 * 60 * 1000;

const attempt = (id: string, sentAt: number): CheckoutAttempt => ({
  id,
  payload: "",
  otherCarts: false,
  heldPaymentIds: null,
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
    await expect(settled).resolves.toBe("not_recorded");
    expect(lookUp).toHaveBeenCalledTimes(2);
  });

  it("gives no verdict of not recorded while the request is open, however long it takes", async () => {
    vi.useFakeTimers();
    let answer: (value: never) => void = () => undefined;
    const open = attempt("open", performance.now());
    trackCharge(open, new Promise((_, reject) => (answer = reject)));
    const lookUp = vi.fn(() => Promise.resolve(null));
    await vi.advanceTimersByTimeAsync(10 * CHECKOUT_TIME_LIMIT_MS);
    await expect(settleAttempt(open, lookUp)).resolves.toBe("open");
    answer(new TypeError("Failed to fetch") as never);
    await vi.advanceTimersByTimeAsync(0);
    // The limit had passed when the request ended: one look-up after both is final.
    await expect(settleAttempt(open, lookUp)).resolves.toBe("not_recorded");
    expect(lookUp).toHaveBeenCalledTimes(2);
  });

  it("starts afresh when asked again, so a look-up that never ends holds nothing", async () => {
    const sent = attempt("hung", performance.now() - CHECKOUT_TIME_LIMIT_MS);
    void settleAttempt(sent, () => new Promise<null>(() => undefined));
    const found = { orderId: 11, localId: 42, total: 1500, paid: 1500, detail: null };
    await expect(
      settleAttempt(sent, () => Promise.resolve(found), { again: true }),
    ).resolves.toEqual({ recorded: found });
  });
});
