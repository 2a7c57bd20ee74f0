// The root route's component: it stays mounted for the whole run, owns the one query cache
// and mounts the services that run beside every screen, with the start-up gate in front of
// the routed app.
import { QueryClientProvider } from "@tanstack/react-query";
import { useEffect } from "react";
import { onRowsLeftOut } from "@/data/rows";
import { onWriteLeftInDoubt } from "@/data/write-left-in-doubt";
import { keepSaleWithItsPairing } from "@/pos";
import { PrintSpooler } from "@/printing";
import { StartupGate, UpdateDialog, useTerminalSession } from "@/session";
import { WindowCloseGuard } from "@/shifts";
import { keepKeysWithTheirField } from "@/ui/keys-stay-with-their-field";
import { lazyComponent } from "@/ui/lazy-component";
import { toast } from "@/ui/toast";
import { queryClient } from "./query-client";

// The toast host arrives after the first paint; toasts raised before it are kept for it.
const Toaster = lazyComponent(() => import("@/ui/toaster"), "Toaster", null);

// The rows shown are only those that could be read: the cashier is told how many were not.
function announceRowsLeftOut(count: number) {
  toast.warning(
    count === 1
      ? "No se pudo leer 1 registro del servidor; no se muestra."
      : `No se pudieron leer ${count} registros del servidor; no se muestran.`,
    { id: "rows-left-out" },
  );
}

export function AppRoot() {
  // Before the session reads the pairing, so no change of it goes unheard.
  useEffect(() => keepSaleWithItsPairing(), []);
  useTerminalSession();
  useEffect(() => keepKeysWithTheirField(document), []);
  useEffect(() => onRowsLeftOut(announceRowsLeftOut), []);
  // A write whose form was left before it ended in doubt is told wherever the person is now.
  useEffect(() => onWriteLeftInDoubt((message) => toast.warning(message)), []);

  return (
    <QueryClientProvider client={queryClient}>
      <Toaster />
      <PrintSpooler />
      <UpdateDialog />
      <WindowCloseGuard />
      <StartupGate />
    </QueryClientProvider>
  );
}
