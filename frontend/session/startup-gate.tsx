// The start-up gate decides whether the terminal shows a spinner, the pairing screen, the
// PIN pad or the routed app; the terminal session's background work runs beside it.
import { Outlet } from "@tanstack/react-router";
import { LoaderCircle } from "lucide-react";
import { useEffect } from "react";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { lazyComponent } from "@/ui/lazy-component";
import { isUsableTerminal } from "./guards";
import { OperatorLoginScreen } from "./operator-login-screen";
import { useTerminalWatchdog } from "./watchdog";

// index.html carries a static copy of this first frame, painted before the script has loaded.
function StartupSpinner() {
  return (
    <div className="flex h-screen flex-col items-center justify-center gap-4 text-gray-600">
      <LoaderCircle className="size-10 animate-spin" />
      <p className="animate-pulse font-medium">Iniciando sistema POS...</p>
    </div>
  );
}

// A terminal is paired once; the pairing form and its checks are fetched only when it is not.
const PairingScreen = lazyComponent(
  () => import("./pairing-screen"),
  "PairingScreen",
  <StartupSpinner />,
);

export function StartupGate() {
  const isInitializing = useTerminalStore((state) => state.isInitializing);
  const isPaired = useTerminalStore((state) => state.isPaired);
  const terminal = useTerminalStore((state) => state.terminalData);
  const operator = useOperatorStore((state) => state.currentOperator);

  if (isInitializing) return <StartupSpinner />;
  // A pairing whose record lacks the ids the screens need is no usable pairing: pairing
  // again replaces it.
  if (!isPaired || !isUsableTerminal(terminal)) return <PairingScreen />;
  if (!operator) return <OperatorLoginScreen />;
  return <Outlet />;
}

// Reads the pairing from the settings file once, at start, and keeps checking that the
// terminal record behind it still stands. Called by the component that stays mounted for the
// whole run.
export function useTerminalSession() {
  useEffect(() => {
    void useTerminalStore.getState().init();
  }, []);
  useTerminalWatchdog();
}
