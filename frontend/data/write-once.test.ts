import { describe, expect, it, vi } from "vitest";
import { z } from "zod/mini";
import { AnswerShapeError } from "./rows";
import {
  answerWasLost,
  CLOCK_MARGIN_MS,
  heldParts,
  madeAfter,
  OvertakenWriteError,
  UnconfirmedWriteError,
  writeOnce,
  type OnceOnlyWrite,
} from "./write-once";

const answered = (status: number, code?: string) =>
  Object.assign(new Error("respuesta"), { status, code });
const dropped = new TypeError("Failed to fetch");
const unreadable = new AnswerShapeError(
  z.object({ id: z.number() }).safeParse({}).error?.issues ?? [],
);

describe("which failures leave a write in doubt", () => {
  it.each([
    ["a dropped connection", dropped, true],
    ["a request without a status", new Error("x"), true],
    ["status 0", answered(0), true],
    ["a time-out", answered(408), true],
    ["a gateway's time-out", answered(504, "504"), true],
    ["a server error", answered(500, "XX000"), true],
    ["an answer that could not be read", unreadable, true],
    ["a database refusal", answered(400, "P0001"), false],
    ["a unique violation", answered(409, "23505"), false],
    ["a lapsed session", answered(401, "PGRST301"), false],
    ["a denied right", answered(403, "42501"), false],
    ["a rate limit", answered(429), false],
  ])("%s", (_name, failure, lost) => {
    expect(answerWasLost(failure)).toBe(lost);
  });
});

describe("made after a send", () => {
  const sentAt = Date.parse("2026-12-18T10:00:00Z");
  it.each([
    ["just after", "2026-12-18T10:00:01Z", true],
    ["within the clock margin before", new Date(sentAt - CLOCK_MARGIN_MS).toISOString(), true],
    ["past the margin", new Date(sentAt - CLOCK_MARGIN_MS - 1).toISOString(), false],
    ["no date", null, false],
    ["an unreadable date", "ayer", false],
  ])("%s", (_name, createdAt, after) => {
    expect(madeAfter(createdAt, sentAt)).toBe(after);
  });
});

describe("the parts a record holds against those sent", () => {
  it.each<[string, number[], number[], string]>([
    ["the same, in another order", [1, 2, 2], [2, 1, 2], "whole"],
    ["nothing sent, nothing held", [], [], "whole"],
    ["one of two held", [1, 2], [2], "part"],
    ["one held twice where it was sent once", [1, 2], [1, 1], "none"],
    ["a part never sent", [1, 2], [1, 2, 3], "none"],
    ["none held", [1], [], "none"],
  ])("%s", (_name, sent, held, expected) => {
    expect(heldParts(sent, held, (a, b) => a === b)).toBe(expected);
  });
});

function write(overrides: Partial<OnceOnlyWrite<{ id: number }, number[]>>) {
  return {
    readBefore: vi.fn(() => Promise.resolve([1, 2])),
    send: vi.fn(() => Promise.resolve({ id: 3 })),
    findSent: vi.fn(() => Promise.resolve(null)),
    whereToCheck: "Revisá Movimientos antes de repetir.",
    now: () => 1000,
    ...overrides,
  };
}

describe("writeOnce", () => {
  it("an answered write is its answer, looked up never", async () => {
    const sent = write({});
    await expect(writeOnce(sent)).resolves.toEqual({ id: 3 });
    expect(sent.findSent).not.toHaveBeenCalled();
  });

  it("a refusal stays a failure, looked up never", async () => {
    const refusal = answered(400, "P0001");
    const sent = write({ send: () => Promise.reject(refusal) });
    await expect(writeOnce(sent)).rejects.toBe(refusal);
    expect(sent.findSent).not.toHaveBeenCalled();
  });

  it("a lost answer whose record is found is the write done, looked for with what was there before", async () => {
    const sent = write({
      send: () => Promise.reject(dropped),
      findSent: vi.fn(() => Promise.resolve({ id: 7 })),
    });
    await expect(writeOnce(sent)).resolves.toEqual({ id: 7 });
    expect(sent.findSent).toHaveBeenCalledWith({ sentAt: 1000, before: [1, 2] });
  });

  it("a lost answer whose record is not found is the failure, to be retried", async () => {
    const sent = write({ send: () => Promise.reject(answered(502)) });
    await expect(writeOnce(sent)).rejects.toMatchObject({ status: 502 });
  });

  it("a look-up that fails leaves the write in doubt and says where to check", async () => {
    const sent = write({
      send: () => Promise.reject(dropped),
      findSent: () => Promise.reject(dropped),
    });
    const failure = await writeOnce(sent).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(UnconfirmedWriteError);
    expect((failure as Error).message).toBe(
      "No se pudo confirmar si se registró: puede haberse registrado. Revisá Movimientos antes de repetir.",
    );
  });

  it("a look-up that finds the write overtaken by another says so, not that it may be recorded", async () => {
    const overtaken = new OvertakenWriteError("cerrada desde otro lugar", dropped, { id: 9 });
    const sent = write({
      send: () => Promise.reject(dropped),
      findSent: () => Promise.reject(overtaken),
    });
    await expect(writeOnce(sent)).rejects.toBe(overtaken);
  });

  it("a write that knows more looks up after the failures it names, and only those", async () => {
    const refusal = answered(400, "P0001");
    const looked = write({
      send: () => Promise.reject(refusal),
      findSent: vi.fn(() => Promise.resolve({ id: 7 })),
      inDoubt: (failure) => failure === refusal,
    });
    await expect(writeOnce(looked)).resolves.toEqual({ id: 7 });
    const notLooked = write({ send: () => Promise.reject(dropped), inDoubt: () => false });
    await expect(writeOnce(notLooked)).rejects.toBe(dropped);
    expect(notLooked.findSent).not.toHaveBeenCalled();
  });

  it("a failed read before the send sends nothing", async () => {
    const sent = write({ readBefore: () => Promise.reject(dropped) });
    await expect(writeOnce(sent)).rejects.toBe(dropped);
    expect(sent.send).not.toHaveBeenCalled();
  });
});
