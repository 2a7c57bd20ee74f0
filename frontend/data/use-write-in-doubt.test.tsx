import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ANSWER_TIME_LIMIT_MS } from "./connection";
import { sendsInDoubt } from "./stores/writes-in-doubt";
import { useWriteInDoubt, type WriteInDoubt, type WriteInDoubtOptions } from "./use-write-in-doubt";
import { onWriteLeftInDoubt } from "./write-left-in-doubt";
import { nothingBefore, writeOnce } from "./write-once";

const NOT_FOUND_YET =
  "El servidor no respondió y todavía no aparece registrado: puede registrarse en unos instantes.";
const CHECK = "Revisá Movimientos antes de repetir.";

// A movement whose answer is lost and which is not found: a real doubt, kept in the store.
const lostMovement = () =>
  writeOnce({
    kind: "movement",
    sent: { amount: 100 },
    readBefore: nothingBefore,
    send: () => Promise.reject(Object.assign(new Error("timeout"), { status: 504 })),
    findSent: () => Promise.resolve(null),
    whereToCheck: CHECK,
  });

// A form's write: what it sends, and a failure it can't tell is held as the doubt, with what the
// form keeps to send it again.
function renderForm(options?: WriteInDoubtOptions) {
  const told = vi.fn();
  const stopTelling = onWriteLeftInDoubt(told);
  const rendered = renderHook(() => useWriteInDoubt<{ amount: number }>(options));
  const formFailures: unknown[] = [];
  const send = (write: () => Promise<unknown>) =>
    rendered.result.current.submit(async () => {
      try {
        await write();
      } catch (failure) {
        if (!rendered.result.current.holdDoubt(failure, { amount: 100 })) {
          formFailures.push(failure);
        }
      }
    });
  return { ...rendered, told, stopTelling, formFailures, send };
}

const stateOf = ({ phase, busy, canLeave }: WriteInDoubt<{ amount: number }>) => ({
  phase,
  busy,
  canLeave,
});

describe("a form's write that may end in doubt", () => {
  let stopTelling = () => {};
  beforeEach(() => vi.spyOn(console, "warn").mockImplementation(() => {}));
  afterEach(() => stopTelling());

  it("holds the form while within the time limit, then may be left, and is done when it ends", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    try {
      const form = renderForm();
      stopTelling = form.stopTelling;
      let answer = () => {};
      let sent!: Promise<void>;
      act(() => {
        sent = form.result.current.submit(() => new Promise<void>((done) => (answer = done)));
      });
      expect(stateOf(form.result.current)).toEqual({
        phase: "sending",
        busy: true,
        canLeave: false,
      });
      // A second press while it is under way sends nothing more.
      const again = vi.fn(() => Promise.resolve());
      await act(() => form.result.current.submit(again));
      expect(again).not.toHaveBeenCalled();

      await act(() => vi.advanceTimersByTimeAsync(ANSWER_TIME_LIMIT_MS - 1));
      expect(form.result.current.phase).toBe("sending");
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(stateOf(form.result.current)).toEqual({
        phase: "unanswered",
        busy: true,
        canLeave: true,
      });

      await act(async () => {
        answer();
        await sent;
      });
      expect(stateOf(form.result.current)).toEqual({ phase: "idle", busy: false, canLeave: true });
      expect(form.formFailures).toEqual([]);
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ["recorded", "the doubt is dropped", []],
    ["not-recorded", "the same write may be sent", [{ sendAgain: true }]],
  ] as const)(
    "shows a doubt with what the form kept, and said %s, %s",
    async (decision, _, left) => {
      const form = renderForm();
      stopTelling = form.stopTelling;
      await act(() => form.send(lostMovement));

      const { doubt } = form.result.current;
      expect(form.result.current.phase).toBe("in-doubt");
      expect(doubt).toMatchObject({
        id: sendsInDoubt("movement")[0]?.id,
        message: `${NOT_FOUND_YET} ${CHECK}`,
        context: { amount: 100 },
      });
      expect(form.formFailures).toEqual([]);
      expect(form.told).not.toHaveBeenCalled();

      act(() => form.result.current.decide(decision));
      expect(form.result.current.doubt).toBeNull();
      expect(form.result.current.phase).toBe("idle");
      expect(sendsInDoubt("movement")).toMatchObject(left);
    },
  );

  it("names where this person checks when the form says so", async () => {
    const form = renderForm({ whereToCheck: "Pedile a un administrador que lo revise." });
    stopTelling = form.stopTelling;
    await act(() => form.send(lostMovement));
    expect(form.result.current.doubt?.message).toBe(
      `${NOT_FOUND_YET} Pedile a un administrador que lo revise.`,
    );
  });

  it("leaves any other failure to the form, and a doubt shown before goes", async () => {
    const form = renderForm();
    stopTelling = form.stopTelling;
    await act(() => form.send(lostMovement));
    const refusal = Object.assign(new Error("no"), { status: 400, code: "P0001" });
    await act(() => form.send(() => Promise.reject(refusal)));
    expect(form.formFailures).toEqual([refusal]);
    expect(form.result.current.doubt).toBeNull();
    expect(form.result.current.phase).toBe("idle");
    expect(form.told).not.toHaveBeenCalled();
  });

  it.each([
    [
      "left while its write was under way",
      (form: WriteInDoubt<{ amount: number }>) => form.leave(),
    ],
    ["gone from the screen", (_: unknown, unmount: () => void) => unmount()],
  ])("tells a doubt wherever the person is, once the form is %s", async (_, go) => {
    const form = renderForm();
    stopTelling = form.stopTelling;
    let landLost = () => {};
    let sent!: Promise<void>;
    act(() => {
      sent = form.send(() => new Promise<void>((done) => (landLost = done)).then(lostMovement));
    });
    act(() => go(form.result.current, form.unmount));
    await act(async () => {
      landLost();
      await sent;
    });
    expect(form.told).toHaveBeenCalledExactlyOnceWith(`${NOT_FOUND_YET} ${CHECK}`);
  });
});
