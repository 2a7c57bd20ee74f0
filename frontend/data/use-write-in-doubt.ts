// The write in doubt a form shows beside its values (`WriteInDoubtNotice`), taken from the
// failure of its last send, and the person's word on it: recorded, or not recorded and to be
// sent again. The word goes to the store of writes in doubt, which logs it and keeps it.
import { useCallback, useMemo, useState } from "react";
import { useWritesInDoubt } from "./stores/writes-in-doubt";
import { UnconfirmedWriteError } from "./write-once";

export interface ShownDoubt {
  doubtId: string;
  message: string;
  failure: UnconfirmedWriteError;
}

export function useWriteInDoubt() {
  const [doubt, setDoubt] = useState<ShownDoubt | null>(null);

  // Shows a failure that left its write in doubt; says whether it was one.
  const show = useCallback((failure: unknown): boolean => {
    if (!(failure instanceof UnconfirmedWriteError) || failure.doubtId === null) return false;
    setDoubt({ doubtId: failure.doubtId, message: failure.message, failure });
    return true;
  }, []);

  const clear = useCallback(() => setDoubt(null), []);

  const decide = useCallback(
    (decision: "recorded" | "not-recorded") => {
      if (doubt) useWritesInDoubt.getState().decide(doubt.doubtId, decision);
      setDoubt(null);
    },
    [doubt],
  );

  return useMemo(() => ({ doubt, show, clear, decide }), [doubt, show, clear, decide]);
}
