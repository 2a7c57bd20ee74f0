// The three exchanges that change who is at the terminal: pairing it with a branch terminal,
// signing an operator in with a PIN, and removing the pairing.
import { useMutation } from "@tanstack/react-query";
import { supabase } from "@/data/client";
import { loginOperator } from "@/data/operator/service";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { pairTerminal, unpairDevice } from "@/data/terminal/service";

export function usePairTerminal() {
  return useMutation({
    mutationFn: async (pairingCode: string) => {
      const result = await pairTerminal(supabase, pairingCode);
      await useTerminalStore.getState().setPairedInfo(result.accessToken, result.terminal);
    },
  });
}

export function useOperatorLogin() {
  return useMutation({
    mutationFn: async (pin: string) => {
      const result = await loginOperator(supabase, pin);
      // A fresh sign-in never inherits a shift: the point-of-sale guard looks it up again.
      useOperatorStore.getState().setOperator(result.operator, result.token, null);
    },
  });
}

// The local pairing is always removed, whatever the backend said: a terminal that cannot
// reach the backend must still be able to be paired anew.
export function useUnpairTerminal() {
  return useMutation({
    mutationFn: async () => {
      const { deviceToken, clearPairedInfo } = useTerminalStore.getState();
      try {
        if (deviceToken) await unpairDevice(supabase, deviceToken);
      } catch (failure) {
        console.error("No se pudo desvincular en la nube:", failure);
      } finally {
        await clearPairedInfo();
      }
    },
  });
}
