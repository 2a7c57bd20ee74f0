// The three exchanges that change who is at the terminal: pairing it with a branch terminal,
// signing an operator in with a PIN, and removing the pairing.
import { useMutation } from "@tanstack/react-query";
import { supabase } from "@/data/client";
import { useOperatorStore, type CurrentOperator } from "@/data/stores/operator-store";
import { useTerminalStore, type TerminalData } from "@/data/stores/terminal-store";
import { edgeFunctionErrorMessage } from "./edge-function";

interface PairTerminalResult {
  accessToken: string;
  terminal: TerminalData;
}

interface OperatorLoginResult {
  operator: CurrentOperator;
  token: string;
}

export function usePairTerminal() {
  return useMutation({
    mutationFn: async (pairingCode: string) => {
      const result = await edgeFunctionErrorMessage(
        await supabase.functions.invoke<PairTerminalResult>("pair-terminal", {
          body: { pairing_code: pairingCode },
        }),
      );
      await useTerminalStore.getState().setPairedInfo(result.accessToken, result.terminal);
    },
  });
}

export function useOperatorLogin() {
  return useMutation({
    mutationFn: async (pin: string) => {
      const result = await edgeFunctionErrorMessage(
        await supabase.functions.invoke<OperatorLoginResult>("login-operator", { body: { pin } }),
      );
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
        if (deviceToken) {
          const { error } = await supabase.rpc("unpair_device", { p_device_token: deviceToken });
          if (error) console.error("No se pudo desvincular en la nube:", error);
        }
      } catch (failure) {
        console.error("No se pudo desvincular en la nube:", failure);
      } finally {
        await clearPairedInfo();
      }
    },
  });
}
