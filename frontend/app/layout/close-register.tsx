// "Cerrar Caja": ends the program from the sidebar. With an open shift the drawer is counted
// first (the blind count closes the shift); with none the operator only confirms. Either way
// the main window is destroyed, which ends the process.
import { LogOut } from "lucide-react";
import { useState } from "react";
import { destroyWindow } from "@/bridge";
import { supabase } from "@/data/client";
import { useActiveShift } from "@/data/shifts/hooks";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { CloseShiftDialog } from "@/shifts";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";

type CloseFlow = "closed" | "confirm" | "count";

// Resolves false when the window is still there, so the caller can let the operator go on.
async function exitProgram(): Promise<boolean> {
  try {
    await destroyWindow();
    return true;
  } catch (failure) {
    console.error("No se pudo cerrar la ventana:", failure);
    return false;
  }
}

function ExitConfirmDialog({ onCancel }: { onCancel(): void }) {
  const [closing, setClosing] = useState(false);

  async function exit() {
    setClosing(true);
    if (!(await exitProgram())) setClosing(false);
  }

  return (
    <Dialog open onOpenChange={(open) => !open && !closing && onCancel()}>
      <DialogContent className="sm:max-w-[425px]">
        <DialogHeader>
          <DialogTitle>¿Cerrar el sistema POS?</DialogTitle>
          <DialogDescription>¿Estás seguro de que deseas cerrar la terminal?</DialogDescription>
        </DialogHeader>
        <DialogFooter>
          <Button variant="outline" disabled={closing} onClick={onCancel}>
            Cancelar
          </Button>
          <Button disabled={closing} onClick={() => void exit()}>
            {closing ? "Cerrando..." : "Cerrar y Salir"}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}

export function CloseRegisterButton() {
  const terminalId = useTerminalStore((state) => state.terminalData?.id);
  // A failed shift lookup leaves no data: the plain confirmation is shown.
  const { data: openShift } = useActiveShift(supabase, terminalId);
  const [flow, setFlow] = useState<CloseFlow>("closed");
  const cancel = () => setFlow("closed");

  return (
    <>
      <Button
        variant="ghost"
        className="w-full justify-start text-destructive hover:text-destructive"
        onClick={() => setFlow(openShift ? "count" : "confirm")}
      >
        <LogOut />
        Cerrar Caja
      </Button>
      {flow === "confirm" && <ExitConfirmDialog onCancel={cancel} />}
      {flow === "count" && (
        <CloseShiftDialog
          open
          onOpenChange={(open) => !open && cancel()}
          onSuccess={() => void exitProgram()}
          endsProgram
        />
      )}
    </>
  );
}
