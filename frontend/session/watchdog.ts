// The terminal watchdog: while the terminal is paired it asks the backend, at once and then
// every minute, whether its terminal record still exists and is usable, and removes the
// local pairing when it is not. The removal is local only (the backend already dropped it).
import { useEffect } from "react";
import { toast } from "@/ui/toast";
import { supabase } from "@/data/client";
import { getErrorMessage } from "@/data/domain";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { getTerminalStanding } from "@/data/terminal/service";
import { isUsableTerminal } from "./guards";

export const WATCHDOG_INTERVAL_MS = 60_000;

const ONLINE = "ONLINE";

async function unpairLocally(message: string): Promise<void> {
  toast.error(message);
  useOperatorStore.getState().clearOperator();
  await useTerminalStore.getState().clearPairedInfo();
}

export async function checkTerminal(): Promise<void> {
  const terminal = useTerminalStore.getState().terminalData;
  // A record without its ids has nothing to ask about: the gate shows the pairing screen,
  // whose new pairing replaces it.
  if (!isUsableTerminal(terminal)) return;
  try {
    const standing = await getTerminalStanding(supabase, terminal.id);
    if (standing.kind === "gone") {
      await unpairLocally("Terminal no encontrada o sin acceso. Desvinculando localmente...");
      return;
    }
    if (standing.kind === "unreadable") {
      toast.error(`Error temporal al verificar terminal: ${standing.message}`);
      return;
    }
    const { row } = standing;
    if (!row || !row.is_active || row.status !== ONLINE || !row.device_token) {
      await unpairLocally(
        "La terminal se ha desconectado o desactivado en el servidor. Desvinculando localmente...",
      );
    }
  } catch (failure) {
    toast.error(`Error crítico al verificar el estado de la terminal: ${getErrorMessage(failure)}`);
  }
}

// Runs the checks while the terminal is paired; a change of the terminal record alone does
// not restart the timer, since every check reads the record afresh.
export function useTerminalWatchdog(): void {
  const isPaired = useTerminalStore((state) => state.isPaired);
  useEffect(() => {
    if (!isPaired) return;
    void checkTerminal();
    const timer = setInterval(() => void checkTerminal(), WATCHDOG_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [isPaired]);
}
