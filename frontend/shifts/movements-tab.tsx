// Manual cash movements of a branch (money put into or taken out of a drawer) and the dialog
// that records a new one.
import { format } from "date-fns";
import { es } from "date-fns/locale";
import { ArrowDown, ArrowUp, LoaderCircle, Plus } from "lucide-react";
import { useState, type FormEvent, type ReactNode } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { CashMovementType, errorTextOr, ShiftStatus } from "@/data/domain";
import { useCashMovements, useCreateCashMovement, useShifts } from "@/data/shifts/hooks";
import type { CashMovementFilters } from "@/data/shifts/types";
import { useWriteInDoubt } from "@/data/use-write-in-doubt";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "@/ui/dialog";
import { Label } from "@/ui/label";
import { LoadFailure, QueryState } from "@/ui/query-state";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";
import {
  CashAmountField,
  CashMovementTypeField,
  ConceptField,
  movementName,
  MovementStripe,
  readCashMovementEntry,
} from "./cash-movement-fields";
import { type BranchChoice, ListToolbar } from "./list-toolbar";
import { formatListAmount } from "./shift-list";
import { ShiftWriteStatus } from "./shift-write-status";

const TYPE_OPTIONS: readonly (readonly [CashMovementFilters["type"], string])[] = [
  ["ALL", "Todos los tipos"],
  [CashMovementType.PAY_IN, "Ingreso"],
  [CashMovementType.PAY_OUT, "Retiro"],
];

export interface MovementsTabProps extends BranchChoice {
  supabase: BackendClient;
  businessId: number;
  userId: string | null;
  operatorId: number | null;
}

export function MovementsTab({
  supabase,
  userId,
  operatorId,
  selectedBranchId,
  onBranchChange,
  branches,
}: MovementsTabProps) {
  const [search, setSearch] = useState("");
  const [type, setType] = useState<CashMovementFilters["type"]>("ALL");
  const [dialogOpen, setDialogOpen] = useState(false);
  const movements = useCashMovements(supabase, { branchId: selectedBranchId, type, search });
  const rows = movements.data ?? [];

  function changeDialog(open: boolean) {
    setDialogOpen(open);
    // Whatever the dialog did, the list shows it once it is closed.
    if (!open) void movements.refetch();
  }

  return (
    <div className="grid gap-4">
      <ListToolbar
        search={search}
        onSearchChange={setSearch}
        searchPlaceholder="Buscar por concepto..."
        selectedBranchId={selectedBranchId}
        onBranchChange={onBranchChange}
        branches={branches}
        filterLabel="Tipo"
        filter={type}
        onFilterChange={setType}
        filterOptions={TYPE_OPTIONS}
        list={movements}
      >
        <Button className="ml-auto" onClick={() => setDialogOpen(true)}>
          <Plus />
          Nuevo Movimiento
        </Button>
      </ListToolbar>
      <Table>
        <TableHeader>
          <TableRow>
            <TableHead>Fecha y Hora</TableHead>
            <TableHead>Tipo</TableHead>
            <TableHead>Monto</TableHead>
            <TableHead>Concepto</TableHead>
            <TableHead>Responsable</TableHead>
            <TableHead>Turno ID</TableHead>
          </TableRow>
        </TableHeader>
        <TableBody>
          <QueryState
            read={movements}
            loading="Cargando movimientos..."
            failure="No se pudieron cargar los movimientos."
            isEmpty={rows.length === 0}
            empty="No se encontraron movimientos."
            frame={(state) => <MessageRow>{state}</MessageRow>}
          >
            {rows.map((movement) => {
              const payIn = movement.type === CashMovementType.PAY_IN;
              return (
                <TableRow key={movement.id}>
                  <TableCell>
                    {format(new Date(movement.created_at), "dd/MM HH:mm", { locale: es })}
                  </TableCell>
                  <TableCell>
                    <Badge className={payIn ? "bg-green-600 text-white" : "bg-red-600 text-white"}>
                      {payIn ? <ArrowUp className="size-3" /> : <ArrowDown className="size-3" />}
                      {payIn ? "Ingreso" : "Retiro"}
                    </Badge>
                  </TableCell>
                  <TableCell className={payIn ? "text-green-700" : "text-red-700"}>
                    {payIn ? "+" : "-"}
                    {formatListAmount(movement.amount)}
                  </TableCell>
                  <TableCell>{movement.concept}</TableCell>
                  <TableCell>{movement.operator?.name ?? "N/A"}</TableCell>
                  <TableCell>
                    <Badge variant="outline">#{movement.shift_id}</Badge>
                  </TableCell>
                </TableRow>
              );
            })}
          </QueryState>
        </TableBody>
      </Table>
      <NewCashMovementDialog
        open={dialogOpen}
        onOpenChange={changeDialog}
        supabase={supabase}
        userId={userId}
        operatorId={operatorId}
        selectedBranchId={selectedBranchId}
      />
    </div>
  );
}

function MessageRow({ children }: { children: ReactNode }) {
  return (
    <TableRow>
      <TableCell colSpan={6} className="py-8 text-center text-muted-foreground">
        {children}
      </TableCell>
    </TableRow>
  );
}

export interface NewCashMovementDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  supabase: BackendClient;
  userId: string | null;
  operatorId: number | null;
  selectedBranchId: number | null;
}

export function NewCashMovementDialog({
  open,
  onOpenChange,
  supabase,
  userId,
  operatorId,
  selectedBranchId,
}: NewCashMovementDialogProps) {
  const openShifts = useShifts(supabase, {
    branchId: selectedBranchId,
    status: ShiftStatus.OPEN,
    search: "",
  });
  const shifts = openShifts.data ?? [];
  const createMovement = useCreateCashMovement(supabase);
  // Until the operator chooses, the first open shift is the one chosen.
  const [chosenShiftId, setShiftId] = useState<string>("");
  const [type, setType] = useState<CashMovementType>(CashMovementType.PAY_IN);
  const [amount, setAmount] = useState("");
  const [concept, setConcept] = useState("");
  const shiftId = chosenShiftId || (shifts[0] ? String(shifts[0].id) : "");
  const write = useWriteInDoubt();

  function reset() {
    setType(CashMovementType.PAY_IN);
    setAmount("");
    setConcept("");
    setShiftId("");
    write.clearDoubt();
  }

  // Left while its movement is under way, the dialog tells the outcome when it comes.
  function close() {
    write.leave();
    onOpenChange(false);
  }

  // Escape, the overlay and the corner button start afresh; "Cancelar" keeps what was typed.
  function dismiss(next: boolean) {
    if (next) return onOpenChange(true);
    reset();
    close();
  }

  function done() {
    reset();
    onOpenChange(false);
  }

  async function submit() {
    if (shiftId === "") {
      toast.error("Selecciona un turno abierto.");
      return;
    }
    const entry = readCashMovementEntry(amount, concept);
    if (!entry.ok) {
      toast.error(entry.error);
      return;
    }
    try {
      await createMovement.mutateAsync({
        shiftId: Number(shiftId),
        userId,
        operatorId,
        type,
        amount: entry.cents,
        concept: entry.concept,
      });
    } catch (failure) {
      if (!write.holdDoubt(failure)) {
        toast.error(errorTextOr(failure, "Error al registrar el movimiento."));
      }
      return;
    }
    toast.success(`${movementName(type)} registrado correctamente.`);
    done();
  }

  const send = () => void write.submit(submit);

  return (
    <Dialog open={open} onOpenChange={dismiss}>
      <DialogContent className="overflow-hidden p-0">
        <MovementStripe type={type} />
        <form
          onSubmit={(event: FormEvent) => {
            event.preventDefault();
            send();
          }}
          className="grid gap-4 px-6 pb-6"
        >
          <DialogHeader>
            <DialogTitle>Nuevo Movimiento</DialogTitle>
          </DialogHeader>
          <div className="grid gap-1.5">
            <Label htmlFor="movement-shift">Turno / Caja Destino</Label>
            {/* A failed read is not a drawer without open shifts. */}
            {openShifts.isError ? (
              <LoadFailure
                className="p-2"
                message="No se pudieron cargar los turnos abiertos."
                read={openShifts}
              />
            ) : (
              <Select value={shiftId} onValueChange={setShiftId}>
                <SelectTrigger id="movement-shift">
                  <SelectValue placeholder="Seleccionar turno abierto" />
                </SelectTrigger>
                <SelectContent>
                  {shifts.length === 0 ? (
                    <SelectItem value="none" disabled>
                      No hay turnos abiertos
                    </SelectItem>
                  ) : (
                    shifts.map((shift) => (
                      <SelectItem key={shift.id} value={String(shift.id)}>
                        Caja: {shift.terminal?.name} - #{shift.id}
                      </SelectItem>
                    ))
                  )}
                </SelectContent>
              </Select>
            )}
          </div>
          <CashMovementTypeField
            id="movement-type"
            value={type}
            onChange={setType}
            labels={{ PAY_IN: "Ingreso (Entrada)", PAY_OUT: "Retiro (Salida)" }}
          />
          <CashAmountField id="movement-amount" value={amount} onChange={setAmount} />
          <ConceptField
            id="movement-concept"
            label="Concepto"
            placeholder="Ej: Pago extra, Retiro por seguridad..."
            value={concept}
            onChange={setConcept}
          />
          <ShiftWriteStatus write={write} onRecorded={done} onSendAgain={send} />
          <DialogFooter>
            <Button type="button" variant="outline" onClick={close}>
              Cancelar
            </Button>
            <Button
              type="submit"
              disabled={write.busy || shifts.length === 0}
              className={
                type === CashMovementType.PAY_IN
                  ? "bg-green-600 hover:bg-green-700"
                  : "bg-red-600 hover:bg-red-700"
              }
            >
              {write.busy && <LoaderCircle className="animate-spin" />}
              Registrar Movimiento
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
