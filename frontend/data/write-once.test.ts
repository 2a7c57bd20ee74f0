import { beforeEach, describe, expect, it, vi } from "vitest";
import { ANSWER_TIME_LIMIT_MS } from "./connection";
import { z } from "zod/mini";
import { AnswerShapeError } from "./rows";
import {
  answerWasLost,
  FoundInPartError,
  heldParts,
  markOf,
  OvertakenWriteError,
  UnconfirmedWriteError,
  writeOnce,
  type OnceOnlyWrite,
} from "./write-once";
import { readStoredSends, sendsInDoubt, useWritesInDoubt } from "./stores/writes-in-doubt";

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

const sentRow = { amount: 100 };

function write(overrides: Partial<OnceOnlyWrite<{ id: number }, number[], { amount: number }>>) {
  return {
    kind: "movement",
    sent: sentRow,
    readBefore: vi.fn(() => Promise.resolve([1, 2])),
    send: vi.fn(() => Promise.resolve({ id: 3 })),
    findSent: vi.fn(() => Promise.resolve(null)),
    whereToCheck: "Revisá Movimientos antes de repetir.",
    now: () => 1000,
    ...overrides,
  };
}

const doubtOf = (failure: unknown) => (failure as UnconfirmedWriteError).doubtId ?? "";
// A write whose answer is lost and whose record is not found: left in doubt.
const lostAnswer = () =>
  writeOnce(write({ send: () => Promise.reject(dropped) })).catch((error: unknown) => error);

describe("writeOnce", () => {
  beforeEach(() => useWritesInDoubt.setState({ sends: [] }));

  it("an answered write is its answer, looked up never, and leaves no doubt", async () => {
    const sent = write({});
    await expect(writeOnce(sent)).resolves.toEqual({ id: 3 });
    expect(sent.findSent).not.toHaveBeenCalled();
    expect(sendsInDoubt("movement")).toEqual([]);
  });

  it("a refusal stays a failure, looked up never", async () => {
    const refusal = answered(400, "P0001");
    const sent = write({ send: () => Promise.reject(refusal) });
    await expect(writeOnce(sent)).rejects.toBe(refusal);
    expect(sent.findSent).not.toHaveBeenCalled();
    expect(sendsInDoubt("movement")).toEqual([]);
  });

  it("a lost answer whose record is found is the write done, looked for with what was sent and read before", async () => {
    const sent = write({
      send: () => Promise.reject(dropped),
      findSent: vi.fn(() => Promise.resolve({ id: 7 })),
    });
    await expect(writeOnce(sent)).resolves.toEqual({ id: 7 });
    expect(sent.findSent).toHaveBeenCalledWith({ sent: sentRow, sentAt: 1000, before: [1, 2] });
    expect(sendsInDoubt("movement")).toEqual([]);
  });

  it("a lost answer not found yet stays in doubt, and the next press looks again instead of sending", async () => {
    const findSent = vi.fn<() => Promise<{ id: number } | null>>(() => Promise.resolve(null));
    const first = write({ send: () => Promise.reject(answered(504, "504")), findSent });
    const failure = await writeOnce(first).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(UnconfirmedWriteError);
    expect((failure as Error).message).toBe(
      "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos instantes. Revisá Movimientos antes de repetir.",
    );
    expect(sendsInDoubt("movement")).toMatchObject([{ id: doubtOf(failure), sent: sentRow }]);

    // Still not there: nothing is sent.
    const second = write({ findSent });
    await expect(writeOnce(second)).rejects.toBeInstanceOf(UnconfirmedWriteError);
    expect(second.send).not.toHaveBeenCalled();

    // It landed since: told as recorded, still not sent.
    findSent.mockResolvedValue({ id: 7 });
    const third = write({ findSent });
    await expect(writeOnce(third)).resolves.toEqual({ id: 7 });
    expect(third.send).not.toHaveBeenCalled();
    expect(sendsInDoubt("movement")).toEqual([]);
  });

  it("another write of the same kind is sent past a send in doubt, which stays", async () => {
    await lostAnswer();
    const other = write({ sent: { amount: 200 } });
    await expect(writeOnce(other)).resolves.toEqual({ id: 3 });
    expect(other.findSent).not.toHaveBeenCalled();
    expect(sendsInDoubt("movement")).toMatchObject([{ sent: sentRow }]);
  });

  it.each([
    ["as done finds the earlier send", { id: 7 }],
    ["that no earlier send explains stands", null],
  ] as const)(
    "said not recorded, the same write is sent; a refusal of it %s, and leaves no doubt",
    async (_, earlier) => {
      useWritesInDoubt.getState().decide(doubtOf(await lostAnswer()), "not-recorded");
      const refusal = answered(400, "P0001");
      const repeat = write({
        send: vi.fn(() => Promise.reject(refusal)),
        findSent: vi.fn(() => Promise.resolve(earlier)),
        inDoubt: (error, isRepeat) => isRepeat && error === refusal,
      });
      const outcome = writeOnce(repeat);
      if (earlier) await expect(outcome).resolves.toEqual(earlier);
      else await expect(outcome).rejects.toBe(refusal);
      expect(repeat.send).toHaveBeenCalledOnce();
      expect(repeat.findSent).toHaveBeenCalledOnce();
      expect(sendsInDoubt("movement")).toEqual([]);
    },
  );

  it("said recorded, the doubt is dropped and the next write is sent", async () => {
    useWritesInDoubt.getState().decide(doubtOf(await lostAnswer()), "recorded");
    const next = write({});
    await expect(writeOnce(next)).resolves.toEqual({ id: 3 });
    expect(next.findSent).not.toHaveBeenCalled();
  });

  it("a write with no answer within the time limit is in doubt and looked up", async () => {
    vi.useFakeTimers();
    try {
      const sent = write({
        send: () => new Promise(() => undefined),
        findSent: vi.fn(() => Promise.resolve({ id: 7 })),
      });
      const outcome = writeOnce(sent);
      await vi.advanceTimersByTimeAsync(ANSWER_TIME_LIMIT_MS);
      await expect(outcome).resolves.toEqual({ id: 7 });
    } finally {
      vi.useRealTimers();
    }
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
    expect(sendsInDoubt("movement")).toHaveLength(1);
  });

  it("a look-up that finds part of the write names the part found, then where to check, which a form may name otherwise", async () => {
    const part = new FoundInPartError([{ name: "Pan" }, { name: "Leche" }], (line) => line.name);
    const sent = write({
      send: () => Promise.reject(dropped),
      findSent: () => Promise.reject(part),
    });
    const failure = (await writeOnce(sent).catch(
      (error: unknown) => error,
    )) as UnconfirmedWriteError;
    expect(failure).toMatchObject({ reason: "look-up-failed", lookUpFailure: part });
    const known =
      "No se pudo confirmar si se registró: puede haberse registrado. " +
      "Aparece registrada solo una parte de lo enviado: Pan, Leche.";
    expect(failure.message).toBe(`${known} Revisá Movimientos antes de repetir.`);
    expect(failure.checkingAt("Pedile a un administrador que lo revise.")).toBe(
      `${known} Pedile a un administrador que lo revise.`,
    );
    expect(sendsInDoubt("movement")).toHaveLength(1);
  });

  it("a look-up that finds the write overtaken by another says so, not that it may be recorded", async () => {
    const overtaken = new OvertakenWriteError("cerrada desde otro lugar", dropped, { id: 9 });
    const sent = write({
      send: () => Promise.reject(dropped),
      findSent: () => Promise.reject(overtaken),
    });
    await expect(writeOnce(sent)).rejects.toBe(overtaken);
    expect(sendsInDoubt("movement")).toEqual([]);
  });

  it("a failed read before the send sends nothing and leaves no doubt", async () => {
    const sent = write({ readBefore: () => Promise.reject(dropped) });
    await expect(writeOnce(sent)).rejects.toBe(dropped);
    expect(sent.send).not.toHaveBeenCalled();
    expect(sendsInDoubt("movement")).toEqual([]);
  });
});

describe("the sends in doubt as stored", () => {
  it("keeps each readable entry and drops a damaged one", () => {
    const kept = { id: "a", kind: "movement", sent: { amount: 1 }, before: null, sentAt: 5 };
    expect(readStoredSends({ sends: [kept, { id: 3 }, null] })).toEqual([
      { ...kept, sendAgain: false },
    ]);
    expect(readStoredSends("basura")).toEqual([]);
  });
});

describe("where the backend stood before a send", () => {
  it("is the newest time it stamped and the ids it held, whatever the terminal's clock", () => {
    expect(
      markOf([
        { id: 1, created_at: "2026-12-18T10:00:00Z" },
        { id: 2, created_at: "2026-12-18T10:05:00Z" },
        { id: 3, created_at: null },
      ]),
    ).toEqual({ since: "2026-12-18T10:05:00Z", ids: [1, 2, 3] });
    expect(markOf([])).toEqual({ since: null, ids: [] });
  });
});
