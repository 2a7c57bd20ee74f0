import { useState, type ReactNode } from "react";
import type { BackendClient } from "@/data/client";
import {
  formatQuantity,
  quantityInputError,
  StockTaskType,
  stockTaskTypeLabels,
} from "@/data/domain";
import { useBranchStockOfItems, useBranchStockSearch } from "@/data/inventory/hooks";
import type { BranchStockRow, StockAuditInput } from "@/data/inventory/types";
import type { PosOperator } from "@/data/operator/types";
import { Button } from "@/ui/button";
import { DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/ui/dialog";
import { Label } from "@/ui/label";
import { LoadFailure } from "@/ui/query-state";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { typedOrZero } from "./stock-forms";
import { ItemPicker, PickerDialog, QuantityInput, type CatalogItem } from "./stock-fields";
import { PickedItemLine, PickedItemList } from "./stock-form-sections";

export interface NewStockAuditDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  client: BackendClient;
  branchId: number;
  operators: readonly Pick<PosOperator, "id" | "name">[];
  onSubmit: (audit: StockAuditInput) => void;
  isSaving: boolean;
  // What is known of a write of this dialog whose outcome is unknown, shown above its buttons.
  notice?: ReactNode;
}

const UNASSIGNED = "none";

// The branch's stock rows are what can be counted.
const stockRowItem = (row: BranchStockRow): CatalogItem => ({
  id: row.item_id,
  name: row.item.name,
  base_unit: row.item.base_unit,
});

// The audit request: a receipt carries the expected quantities typed (0 when left empty), a
// blind count none.
export function newAuditRequest(
  branchId: number,
  assignedTo: number | null,
  taskType: StockTaskType,
  itemIds: readonly number[],
  expected: Readonly<Record<number, string>>,
): StockAuditInput {
  return {
    branch_id: branchId,
    assigned_to: assignedTo,
    task_type: taskType,
    items: itemIds.map((itemId) => ({
      item_id: itemId,
      expected_qty: taskType === StockTaskType.RECEIPT ? typedOrZero(expected[itemId] ?? "") : null,
    })),
  };
}

export function NewStockAuditDialog({
  open,
  onOpenChange,
  ...auditProps
}: NewStockAuditDialogProps) {
  return (
    <PickerDialog open={open} onOpenChange={onOpenChange} widthClassName="sm:max-w-[600px]">
      <NewStockAudit onCancel={() => onOpenChange(false)} {...auditProps} />
    </PickerDialog>
  );
}

function NewStockAudit({
  client,
  branchId,
  operators,
  onSubmit,
  isSaving,
  notice,
  onCancel,
}: Omit<NewStockAuditDialogProps, "open" | "onOpenChange"> & { onCancel: () => void }) {
  const [assignedTo, setAssignedTo] = useState<number | null>(null);
  const [taskType, setTaskType] = useState<StockTaskType>(StockTaskType.AUDIT);
  const [picked, setPicked] = useState<CatalogItem[]>([]);
  const [search, setSearch] = useState("");
  const [expected, setExpected] = useState<Record<number, string>>({});
  const offered = useBranchStockSearch(client, branchId, search);
  const itemIds = picked.map((item) => item.id);
  // The stock shown is read again for the items chosen, as it stands now.
  const stockRead = useBranchStockOfItems(client, branchId, itemIds);
  const stockRows = new Map((stockRead.data ?? []).map((row) => [row.item_id, row]));
  const isReceipt = taskType === StockTaskType.RECEIPT;
  // An expected quantity that cannot be read (or is negative) is never sent as 0.
  const unreadExpected =
    isReceipt && itemIds.some((itemId) => quantityInputError(expected[itemId] ?? "") !== null);

  return (
    <>
      <DialogHeader>
        <DialogTitle>Nueva Auditoría / Ingreso</DialogTitle>
        <DialogDescription>Cree un conteo ciego o un ingreso de proveedor.</DialogDescription>
      </DialogHeader>
      <div className="grid grid-cols-2 gap-3">
        <div className="grid gap-2">
          <Label>Tipo de Tarea</Label>
          <Select value={taskType} onValueChange={(value) => setTaskType(value as StockTaskType)}>
            <SelectTrigger className="w-full" aria-label="Tipo de Tarea">
              <SelectValue />
            </SelectTrigger>
            <SelectContent>
              {Object.values(StockTaskType).map((type) => (
                <SelectItem key={type} value={type}>
                  {stockTaskTypeLabels[type]}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <div className="grid gap-2">
          <Label>Asignar a (Operador)</Label>
          <Select
            value={assignedTo === null ? UNASSIGNED : String(assignedTo)}
            onValueChange={(value) => setAssignedTo(value === UNASSIGNED ? null : Number(value))}
          >
            <SelectTrigger className="w-full" aria-label="Asignar a (Operador)">
              <SelectValue placeholder="Seleccionar operador" />
            </SelectTrigger>
            <SelectContent>
              <SelectItem value={UNASSIGNED}>Sin asignar</SelectItem>
              {operators.map((operator) => (
                <SelectItem key={operator.id} value={String(operator.id)}>
                  {operator.name}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
      </div>
      <div className="grid gap-2">
        <Label>Artículos a Auditar ({itemIds.length})</Label>
        <ItemPicker
          read={offered}
          toItem={stockRowItem}
          chosen={picked}
          onChosenChange={setPicked}
          onSearchChange={setSearch}
        />
      </div>
      <PickedItemList emptyText="Agregue productos para auditar">
        {picked.map((item) => {
          const itemId = item.id;
          const stock = stockRead.isSuccess
            ? formatQuantity(stockRows.get(itemId)?.current_stock ?? 0, item.base_unit)
            : "…";
          return (
            <PickedItemLine
              key={itemId}
              name={item.name}
              detail={`Sist: ${stock}`}
              onRemove={() =>
                setPicked((current) => current.filter((other) => other.id !== itemId))
              }
            >
              {isReceipt && (
                <QuantityInput
                  className="w-24"
                  placeholder="Cant."
                  aria-label={`Cantidad esperada de ${item.name}`}
                  value={expected[itemId] ?? ""}
                  onChange={(event) =>
                    setExpected((current) => ({ ...current, [itemId]: event.target.value }))
                  }
                />
              )}
            </PickedItemLine>
          );
        })}
      </PickedItemList>
      {stockRead.isError && (
        <LoadFailure
          message="No se pudo leer el stock de los productos elegidos."
          read={stockRead}
        />
      )}
      {notice}
      <DialogFooter>
        <Button type="button" variant="outline" onClick={onCancel}>
          Cancelar
        </Button>
        <Button
          type="button"
          disabled={isSaving || itemIds.length === 0 || unreadExpected}
          onClick={() =>
            onSubmit(newAuditRequest(branchId, assignedTo, taskType, itemIds, expected))
          }
        >
          {isSaving ? "Creando..." : isReceipt ? "Crear Ingreso" : "Crear Auditoría"}
        </Button>
      </DialogFooter>
    </>
  );
}
