// Holds the window open while a shift is open: a close request then asks for the blind count
// first, and the window goes only once the shift is closed. Without an open shift (or before
// the terminal's shift is known) the close goes through at once.
import { useEffect, useRef, useState } from "react";
import { destroyWindow, isInShell, onCloseRequested } from "@/bridge";
import { supabase } from "@/data/client";
import { useActiveShift } from "@/data/shifts/hooks";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { CloseShiftDialog } from "./dialogs";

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
  const { data: activeShift } = useActiveShift(supabase, terminalId);
  const [open, setOpen] = useState(false);

  // The handler is registered once; it reads the latest shift through this reference.
  const shiftKnown = useRef(false);
  useEffect(() => {
    shiftKnown.current = Boolean(activeShift) || storeShiftId !== null;
  }, [activeShift, storeShiftId]);

  useEffect(() => {
    if (!isInShell()) return;
    let unlisten: (() => Promise<void>) | undefined;
    let unmounted = false;
    onCloseRequested((event) => {
      if (!shiftKnown.current) return;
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
  }, []);

  if (!open) return null;
  return <CloseShiftDialog open onOpenChange={setOpen} onSuccess={() => void endProgram()} />;
}
