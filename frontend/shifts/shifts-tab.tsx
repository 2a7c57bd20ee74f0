// The shift list of a branch: filters, the table with its selection for the combined count,
// the forced close of a shift left open, and the two count panels.
import { format } from "date-fns";
import { es } from "date-fns/locale";
import { useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { errorTextOr, ShiftStatus } from "@/data/domain";
import { useCloseShift, useShiftDetail, useShifts } from "@/data/shifts/hooks";
import type { ShiftListFilters, ShiftListRow } from "@/data/shifts/types";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Checkbox } from "@/ui/checkbox";
import { DropdownMenuItem } from "@/ui/dropdown-menu";
import { EmptyState } from "@/ui/empty-state";
import { QueryState } from "@/ui/query-state";
import { RowActionsMenu } from "@/ui/row-actions-menu";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/ui/table";
import { CombinedCountPanel, ShiftCountPanel } from "./count-panels";
import { type BranchChoice, ListToolbar } from "./list-toolbar";
import {
  differenceOf,
  differenceTexts,
  formatListAmount,
  isSelectionFull,
  MAX_COMBINED_SHIFTS,
  openingCashOf,
  toggleAllShifts,
  toggleShift,
} from "./shift-list";

const STATUS_OPTIONS: readonly (readonly [ShiftListFilters["status"], string])[] = [
  ["ALL", "Todos los estados"],
  [ShiftStatus.OPEN, "Abiertos"],
  [ShiftStatus.CLOSED, "Cerrados"],
];

export interface ShiftsTabProps extends BranchChoice {
  supabase: BackendClient;
  businessId: number;
  onViewOrder?: (orderId: number) => void;
  initialShiftId: number | null;
  onShiftSelectChange(shiftId: number | null): void;
  onNavigateToTerminals(): void;
}

export function ShiftsTab({
  supabase,
  selectedBranchId,
  onBranchChange,
  branches,
  onViewOrder,
  initialShiftId,
  onShiftSelectChange,
  onNavigateToTerminals,
}: ShiftsTabProps) {
  const [search, setSearch] = useState("");
  const [status, setStatus] = useState<ShiftListFilters["status"]>("ALL");
  const [selectedShiftIds, setSelectedShiftIds] = useState<number[]>([]);
  const [detailShiftId, setDetailShiftId] = useState<number | null>(initialShiftId);
  // The address names the shift whose count is open: a link or a reload opens it again, and
  // a change of the address opens or closes the panel.
  const [addressShiftId, setAddressShiftId] = useState(initialShiftId);
  if (addressShiftId !== initialShiftId) {
    setAddressShiftId(initialShiftId);
    setDetailShiftId(initialShiftId);
  }
  const [combinedOpen, setCombinedOpen] = useState(false);
  const shifts = useShifts(supabase, { branchId: selectedBranchId, status, search });
  const detail = useShiftDetail(supabase, detailShiftId);
  const closeShift = useCloseShift(supabase);

  function viewDetail(shiftId: number) {
    setDetailShiftId(shiftId);
    onShiftSelectChange(shiftId);
  }

  function closeDetail(open: boolean) {
    if (open) return;
    setDetailShiftId(null);
    onShiftSelectChange(null);
  }

  async function forceClose(shiftId: number) {
    if (
      !window.confirm(
        `¿Estás seguro de que deseas forzar el cierre del turno #${shiftId}? El arqueo quedará en 0.`,
      )
    )
      return;
    try {
      await closeShift.mutateAsync({ shiftId, countedBalances: [], operatorId: null });
      toast.success("Turno cerrado forzosamente");
      void shifts.refetch();
    } catch (failure) {
      toast.error(errorTextOr(failure, "Error al cerrar el turno"));
    }
  }

  return (
    <div className="grid gap-4">
      <ListToolbar
        search={search}
        onSearchChange={setSearch}
        searchPlaceholder="Buscar por cajero..."
        selectedBranchId={selectedBranchId}
        onBranchChange={onBranchChange}
        branches={branches}
        filterLabel="Estado"
        filter={status}
        onFilterChange={setStatus}
        filterOptions={STATUS_OPTIONS}
        list={shifts}
      />
      {selectedShiftIds.length >= 2 && (
        <div className="flex items-center gap-3 rounded-md border bg-muted p-2 text-sm">
          <span>
            Seleccionados {selectedShiftIds.length} / {MAX_COMBINED_SHIFTS}
            {isSelectionFull(selectedShiftIds) && " (máximo alcanzado)"}
          </span>
          <Button variant="outline" size="sm" onClick={() => setSelectedShiftIds([])}>
            Limpiar
          </Button>
          <Button size="sm" onClick={() => setCombinedOpen(true)}>
            Arqueo Combinado
          </Button>
        </div>
      )}
      <QueryState
        read={shifts}
        loading={<p className="py-8 text-center text-muted-foreground">Cargando turnos...</p>}
        failure="No se pudieron cargar los turnos."
      >
        <ShiftTable
          shifts={shifts.data ?? []}
          onViewDetail={viewDetail}
          onForceClose={(shiftId) => void forceClose(shiftId)}
          onNavigateToTerminals={onNavigateToTerminals}
          selectedShiftIds={selectedShiftIds}
          onSelectionChange={setSelectedShiftIds}
        />
      </QueryState>
      <ShiftCountPanel
        shift={detailShiftId !== null && detail.data?.id === detailShiftId ? detail.data : null}
        read={detail}
        open={detailShiftId !== null}
        onOpenChange={closeDetail}
        onViewOrder={onViewOrder}
      />
      {combinedOpen && (
        <CombinedCountPanel
          supabase={supabase}
          shiftIds={selectedShiftIds}
          open
          onOpenChange={setCombinedOpen}
          onViewOrder={onViewOrder}
        />
      )}
    </div>
  );
}

export interface ShiftTableProps {
  shifts: readonly ShiftListRow[];
  onViewDetail(shiftId: number): void;
  onForceClose(shiftId: number): void;
  onNavigateToTerminals(): void;
  selectedShiftIds: readonly number[];
  onSelectionChange(shiftIds: number[]): void;
}

const listTime = (time: string) => format(new Date(time), "dd/MM HH:mm", { locale: es });

export function ShiftTable({
  shifts,
  onViewDetail,
  onForceClose,
  onNavigateToTerminals,
  selectedShiftIds,
  onSelectionChange,
}: ShiftTableProps) {
  if (shifts.length === 0)
    return (
      <EmptyState
        title="No se encontraron turnos"
        description="Para registrar aperturas y cierres de caja, debes activar esta función editando la configuración de la caja registradora correspondiente."
        action={<Button onClick={onNavigateToTerminals}>Ir a Cajas Registradoras</Button>}
      />
    );
  const listedIds = shifts.map((shift) => shift.id);
  const full = isSelectionFull(selectedShiftIds);
  return (
    <Table>
      <TableHeader>
        <TableRow>
          <TableHead className="w-8">
            <Checkbox
              aria-label="Seleccionar turnos"
              checked={selectedShiftIds.length > 0}
              onCheckedChange={() =>
                onSelectionChange(toggleAllShifts(selectedShiftIds, listedIds))
              }
            />
          </TableHead>
          <TableHead>ID / Terminal</TableHead>
          <TableHead>Apertura</TableHead>
          <TableHead>Estado</TableHead>
          <TableHead>Fondo Inicial</TableHead>
          <TableHead>Diferencia</TableHead>
          <TableHead className="w-10" />
        </TableRow>
      </TableHeader>
      <TableBody>
        {shifts.map((shift) => {
          const selected = selectedShiftIds.includes(shift.id);
          const open = shift.status === ShiftStatus.OPEN;
          return (
            <TableRow key={shift.id} data-state={selected ? "selected" : undefined}>
              <TableCell>
                <Checkbox
                  aria-label={`Seleccionar turno #${shift.id}`}
                  checked={selected}
                  disabled={!selected && full}
                  onCheckedChange={() => onSelectionChange(toggleShift(selectedShiftIds, shift.id))}
                />
              </TableCell>
              <TableCell>
                <div className="font-medium">#{shift.id}</div>
                <div className="text-muted-foreground">{shift.terminal?.name}</div>
              </TableCell>
              <TableCell>
                <div>{listTime(shift.opened_at)}</div>
                <div className="text-muted-foreground">{shift.opened_by?.name ?? "Sistema"}</div>
              </TableCell>
              <TableCell>
                {open ? (
                  <Badge className="bg-green-600 text-white">Abierto</Badge>
                ) : (
                  <Badge variant="secondary">Cerrado</Badge>
                )}
              </TableCell>
              <TableCell>{formatListAmount(openingCashOf(shift))}</TableCell>
              <TableCell>
                <DifferenceCell shift={shift} />
              </TableCell>
              <TableCell>
                <RowActionsMenu label={`Acciones del turno #${shift.id}`}>
                  <DropdownMenuItem onSelect={() => onViewDetail(shift.id)}>
                    Ver detalle de arqueo
                  </DropdownMenuItem>
                  {open && (
                    <DropdownMenuItem variant="destructive" onSelect={() => onForceClose(shift.id)}>
                      Forzar Cierre
                    </DropdownMenuItem>
                  )}
                </RowActionsMenu>
              </TableCell>
            </TableRow>
          );
        })}
      </TableBody>
    </Table>
  );
}

function DifferenceCell({ shift }: { shift: ShiftListRow }) {
  const difference = differenceOf(shift);
  if (difference.kind !== "one")
    return <span className="text-muted-foreground">{differenceTexts[difference.kind]}</span>;
  return (
    <span className={difference.negative ? "text-red-600" : "text-amber-600"}>
      {difference.text}
    </span>
  );
}
