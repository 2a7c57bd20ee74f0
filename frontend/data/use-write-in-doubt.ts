// How a form goes through a write that may end in doubt. One send at a time. Past the time
// limit without an outcome the write is in doubt: the form no longer says it is sending, and
// may be left (the outcome is told when it comes). A write left in doubt is shown on the form,
// its values kept, with the person's two ways forward (`WriteInDoubtNotice`); the form's own
// button looks it up again (the write itself does), never sending it blindly. The person's word
// goes to the store of writes in doubt, which logs it and keeps it.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { ANSWER_TIME_LIMIT_MS } from "./connection";
import { useWritesInDoubt } from "./stores/writes-in-doubt";
import { useSingleFlight } from "./use-single-flight";
import { tellWriteLeftInDoubt } from "./write-left-in-doubt";
import { UnconfirmedWriteError } from "./write-once";

// "sending": the write is under way within the time limit. "unanswered": past it, still without
// an outcome. "in-doubt": it ended without telling whether it was recorded.
export type WritePhase = "idle" | "sending" | "unanswered" | "in-doubt";

export const UNANSWERED_MESSAGE = `Sin respuesta del servidor en ${String(ANSWER_TIME_LIMIT_MS / 1000)} segundos: se está verificando si quedó registrado. El resultado se avisa aunque salgas de aquí.`;

// A write left in doubt as its form shows it, with what the form keeps to go on from it (what
// it sent, the dialog it came from).
export interface ShownDoubt<Context> {
  id: string;
  message: string;
  failure: UnconfirmedWriteError;
  context: Context | undefined;
}

export interface WriteInDoubtOptions {
  // Where this person checks, when not where the write names: a cashier can't open the screen
  // an administrator checks on.
  whereToCheck?: string;
}

export interface WriteInDoubt<Context = undefined> {
  phase: WritePhase;
  // Sending, or past the time limit without an outcome: the form's button waits.
  busy: boolean;
  // Only a write within its time limit holds the form.
  canLeave: boolean;
  doubt: ShownDoubt<Context> | null;
  // Runs the form's write, one at a time; a call while one is under way is dropped.
  submit: (task: () => Promise<void>) => Promise<void>;
  // Keeps a write left in doubt to be shown with its ways forward, and says whether the failure
  // was one; any other failure is the form's to tell. A form left meanwhile is told in a toast.
  holdDoubt: (failure: unknown, context?: Context) => boolean;
  clearDoubt: () => void;
  // The person's word on the doubt shown, given at the form; what follows it is the form's.
  decide: (decision: "recorded" | "not-recorded") => void;
  // The person goes while the write is under way: its outcome is told, the form no longer shown.
  leave: () => void;
  isLeft: () => boolean;
}

export function useWriteInDoubt<Context = undefined>({
  whereToCheck,
}: WriteInDoubtOptions = {}): WriteInDoubt<Context> {
  const { run, busy } = useSingleFlight();
  const [unanswered, setUnanswered] = useState(false);
  const [doubt, setDoubt] = useState<ShownDoubt<Context> | null>(null);
  const underWay = useRef(false);
  // The person left the form while its write was under way (closed it, or went to another
  // screen): nobody sees the form any more.
  const left = useRef(false);
  useEffect(() => {
    left.current = false;
    return () => {
      left.current = true;
    };
  }, []);

  const submit = useCallback(
    (task: () => Promise<void>) =>
      run(async () => {
        left.current = false;
        underWay.current = true;
        const limit = setTimeout(() => setUnanswered(true), ANSWER_TIME_LIMIT_MS);
        try {
          await task();
        } finally {
          clearTimeout(limit);
          underWay.current = false;
          setUnanswered(false);
        }
      }),
    [run],
  );

  const holdDoubt = useCallback(
    (failure: unknown, context?: Context) => {
      if (!(failure instanceof UnconfirmedWriteError) || failure.doubtId === null) {
        setDoubt(null);
        return false;
      }
      const message =
        whereToCheck === undefined ? failure.message : failure.checkingAt(whereToCheck);
      setDoubt({ id: failure.doubtId, message, failure, context });
      if (left.current) {
        tellWriteLeftInDoubt(message);
      }
      return true;
    },
    [whereToCheck],
  );

  const clearDoubt = useCallback(() => setDoubt(null), []);

  const decide = useCallback(
    (decision: "recorded" | "not-recorded") => {
      if (doubt) useWritesInDoubt.getState().decide(doubt.id, decision);
      setDoubt(null);
      // Whoever answers the doubt is at the form.
      left.current = false;
    },
    [doubt],
  );

  const leave = useCallback(() => {
    if (underWay.current) left.current = true;
  }, []);

  const isLeft = useCallback(() => left.current, []);

  const phase: WritePhase = busy
    ? unanswered
      ? "unanswered"
      : "sending"
    : doubt
      ? "in-doubt"
      : "idle";

  return useMemo(
    () => ({
      phase,
      busy,
      canLeave: phase !== "sending",
      doubt,
      submit,
      holdDoubt,
      clearDoubt,
      decide,
      leave,
      isLeft,
    }),
    [phase, busy, doubt, submit, holdDoubt, clearDoubt, decide, leave, isLeft],
  );
}
