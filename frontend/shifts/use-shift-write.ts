// How a shift form goes through a write that may end in doubt. One send at a time. Past the
// time limit without an outcome the write is in doubt: the form no longer says it is sending,
// and may be left (the outcome is told when it comes). A write left in doubt is shown on the
// form, its values kept, with the person's two ways forward; the form's own button looks it up
// again (the write itself does), never sending it blindly.
import { useEffect, useRef, useState } from "react";
import { ANSWER_TIME_LIMIT_MS } from "@/data/connection";
import { useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import { UnconfirmedWriteError } from "@/data/write-once";
import { toast } from "@/ui/toast";
import { useSingleFlight } from "@/ui/use-single-flight";

// "sending": the write is under way within the time limit. "unanswered": past it, still without
// an outcome. "in-doubt": it ended without telling whether it was recorded.
export type WritePhase = "idle" | "sending" | "unanswered" | "in-doubt";

export const UNANSWERED_MESSAGE = `Sin respuesta del servidor en ${String(ANSWER_TIME_LIMIT_MS / 1000)} segundos: se está verificando si quedó registrado. El resultado se avisa aunque salgas de aquí.`;

interface Doubt {
  id: string;
  message: string;
}

export function useShiftWrite() {
  const { run, busy } = useSingleFlight();
  const [unanswered, setUnanswered] = useState(false);
  const [doubt, setDoubt] = useState<Doubt | null>(null);
  // The person left the form while its write was under way (closed it, or went to another
  // screen): nobody sees the form any more.
  const left = useRef(false);
  useEffect(
    () => () => {
      left.current = true;
    },
    [],
  );

  const phase: WritePhase = busy
    ? unanswered
      ? "unanswered"
      : "sending"
    : doubt
      ? "in-doubt"
      : "idle";

  function submit(task: () => Promise<void>): Promise<void> {
    return run(async () => {
      left.current = false;
      const limit = setTimeout(() => setUnanswered(true), ANSWER_TIME_LIMIT_MS);
      try {
        await task();
      } finally {
        clearTimeout(limit);
        setUnanswered(false);
      }
    });
  }

  // Keeps a write left in doubt to be shown with its ways forward, and says whether the failure
  // was one; any other failure is the form's to tell. A form left meanwhile is told in a toast.
  function holdDoubt(failure: unknown): boolean {
    if (!(failure instanceof UnconfirmedWriteError) || failure.doubtId === null) {
      setDoubt(null);
      return false;
    }
    setDoubt({ id: failure.doubtId, message: failure.message });
    if (left.current) toast.warning(failure.message);
    return true;
  }

  function decide(decision: "recorded" | "not-recorded") {
    if (doubt) useWritesInDoubt.getState().decide(doubt.id, decision);
    setDoubt(null);
  }

  return {
    phase,
    // Sending, or past the time limit without an outcome: the form's button waits.
    busy,
    // Only a write within its time limit holds the form.
    canLeave: phase !== "sending",
    doubt: doubt?.message ?? null,
    submit,
    holdDoubt,
    clearDoubt: () => setDoubt(null),
    decide,
    leave: () => {
      left.current = true;
    },
    isLeft: () => left.current,
  };
}

export type ShiftWrite = ReturnType<typeof useShiftWrite>;
