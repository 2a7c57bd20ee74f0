import { useCallback, useRef, useState } from "react";

// Runs one task at a time and drops any call made while one is in flight: a double click, or
// Enter pressed twice in the same tick, must not send a request twice. The guard is a ref, read
// synchronously, because React state set by the first call is not visible to the second yet;
// `busy` is the same fact as state, for drawing.
export function useSingleFlight() {
  const inFlight = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = useCallback(async (task: () => Promise<void>): Promise<void> => {
    if (inFlight.current) return;
    inFlight.current = true;
    setBusy(true);
    try {
      await task();
    } finally {
      inFlight.current = false;
      setBusy(false);
    }
  }, []);
  return { run, busy };
}
