// The checks that run before a route is entered. They read the stores afresh each time and
// ask the backend through the services directly, outside the query cache.
import { redirect } from "@tanstack/react-router";
import { supabase } from "@/data/client";
import { isPresentId } from "@/data/ids";
import { getActiveShift } from "@/data/shifts/service";
import { requiresCashSession } from "@/data/terminal/service";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore, type TerminalData } from "@/data/stores/terminal-store";

// A record every routed screen can work with. The start-up gate shows the pairing screen for
// any other, so the guards below, which send a terminal lacking these ids back to "/", never
// meet "/"'s own redirect into them again.
export function isUsableTerminal(terminal: TerminalData | null): terminal is TerminalData {
  return (
    terminal !== null &&
    isPresentId(terminal.id) &&
    isPresentId(terminal.businessId) &&
    isPresentId(terminal.branchId)
  );
}

export interface DashboardContext {
  businessId: number;
  branchId: number;
}

export function terminalGuard(): DashboardContext {
  const terminal = useTerminalStore.getState().terminalData;
  if (!terminal || !isPresentId(terminal.businessId) || !isPresentId(terminal.branchId)) {
    throw redirect({ to: "/" });
  }
  return { businessId: terminal.businessId, branchId: terminal.branchId };
}

// Finds the terminal's open shift for the sales screen, or sends the operator to open one
// when the terminal requires it.
export async function shiftGuard(): Promise<void> {
  const terminal = useTerminalStore.getState().terminalData;
  const { setShiftId } = useOperatorStore.getState();
  if (!terminal || !isPresentId(terminal.id)) throw redirect({ to: "/dashboard" });

  // Both reads leave at once: the second answer is needed only without an open shift, but
  // waiting for the first before asking would hold the screen for a second round trip.
  // A failed second read counts as "not required": the sales screen still opens.
  const requirement = requiresCashSession(supabase, terminal.id).catch(() => false);
  const shift = await getActiveShift(supabase, terminal.id);
  if (shift) {
    setShiftId(shift.id);
    return;
  }
  if (await requirement) throw redirect({ to: "/dashboard/open-shift" });
  setShiftId(null);
}
