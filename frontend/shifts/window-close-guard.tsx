// Holds the window open while a shift is open: a close request then asks for the blind count
// first, and the window goes only once the shift is closed. Without an open shift (or before
// the terminal's shift is known) the close goes through at once.
import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { destroyWindow, isInShell, onCloseRequested } from "@/bridge";
import { supabase } from "@/data/client";
import { activeShiftQuery, useActiveShift } from "@/data/shifts/hooks";
import { useOperatorStore, type CurrentOperator } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { CloseShiftDialog, CloseShiftPinDialog } from "./dialogs";

async function endProgram(): Promise<void> {
  try {
    await destroyWindow();
  } catch (failure) {
    // The shift is closed already; the operator can still close the window by hand.
    console.error("No se pudo cerrar la ventana:", failure);
  }
}

export function WindowCloseGuard() {
  const terminalId = useTerminalStore((state) => state.terminalData?.id);
  const storeShiftId = useOperatorStore((state) => state.shiftId);
  const signedIn = useOperatorStore((state) => state.currentOperator);
  const { data: activeShift } = useActiveShift(supabase, terminalId);
  const queryClient = useQueryClient();
  const [open, setOpen] = useState(false);
  // On a locked terminal, the operator whose PIN this close request asked for.
  const [pinOperator, setPinOperator] = useState<CurrentOperator | null>(null);

  // The handler is registered once; it reads the latest values through these references.
  const shiftKnown = useRef(false);
  const terminal = useRef(terminalId);
  useEffect(() => {
    shiftKnown.current = Boolean(activeShift) || storeShiftId !== null;
    terminal.current = terminalId;
  }, [activeShift, storeShiftId, terminalId]);

  useEffect(() => {
    if (!isInShell()) return;
    // The shift this terminal knows may have been closed elsewhere (a forced close from the
    // back office): its count could never succeed and would hold the window for good. So the
    // backend is asked again; only when it cannot be reached does the known shift stand.
    const closedElsewhere = async (): Promise<boolean> => {
      if (terminal.current === undefined) return false;
      try {
        const shift = await queryClient.fetchQuery({
          ...activeShiftQuery(supabase, terminal.current),
          staleTime: 0,
        });
        return shift === null;
      } catch (failure) {
        console.error("No se pudo comprobar el turno antes de cerrar:", failure);
        return false;
      }
    };
    let unlisten: (() => Promise<void>) | undefined;
    let unmounted = false;
    onCloseRequested(async (event) => {
      if (!shiftKnown.current) return;
      if (await closedElsewhere()) {
        useOperatorStore.getState().setShiftId(null);
        return;
      }
      event.preventDefault();
      setOpen(true);
    }).then(
      (stop) => {
        if (unmounted) void stop();
        else unlisten = stop;
      },
      (failure: unknown) => console.error("No se pudo escuchar el cierre de la ventana:", failure),
    );
    return () => {
      unmounted = true;
      void unlisten?.();
    };
  }, [queryClient]);

  const changeOpen = (next: boolean) => {
    if (!next) setPinOperator(null);
    setOpen(next);
  };

  if (!open) return null;
  const operator = signedIn ?? pinOperator;
  if (!operator)
    return <CloseShiftPinDialog onOpenChange={changeOpen} onVerified={setPinOperator} />;
  return (
    <CloseShiftDialog
      open
      onOpenChange={changeOpen}
      operator={operator}
      onSuccess={() => void endProgram()}
      endsProgram
    />
  );
}
