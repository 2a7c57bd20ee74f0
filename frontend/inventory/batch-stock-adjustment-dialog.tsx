import { useState, type ReactNode } from "react";
import type { BackendClient } from "@/data/client";
import { formatQuantity, StockMovementType } from "@/data/domain";
import type { AdminItem } from "@/data/catalog/types";
import { useBusinessItemsSearch } from "@/data/catalog/hooks";
import { useBranchStockOfItems } from "@/data/inventory/hooks";
import type {
  AdjustmentAuditLine,
  BranchStockRow,
  StockMovementInput,
} from "@/data/inventory/types";
import { Button } from "@/ui/button";
import { DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { mergeClassNames } from "@/ui/merge-class-names";
import { LoadFailure } from "@/ui/query-state";
import {
  AdjustmentTypeSelect,
  ItemPicker,
  type CatalogItem,
  PickerDialog,
  QuantityInput,
  WeightUnitSelect,
} from "./stock-fields";
import { PickedItemLine, PickedItemList } from "./stock-form-sections";
import {
  baseQuantityError,
  batchAuditLines,
  batchMovements,
  canConfirmBatch,
  confirmCount,
  convertTypedWeight,
  isLineBlocked,
  isWeighed,
  withStock,
  type AdjustmentType,
  type PickedLine,
} from "./stock-quantities";

export interface BatchStockAdjustmentDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  client: BackendClient;
  businessId: number;
  branchId: number;
  onSubmit: (movements: StockMovementInput[]) => void;
  onAdjustmentAudit: (lines: AdjustmentAuditLine[], note: string) => void;
  isSaving: boolean;
  initialItems: readonly BranchStockRow[];
  // What is known of a write of this dialog whose outcome is unknown, shown above its buttons.
  notice?: ReactNode;
}

function newLine(item: CatalogItem): PickedLine {
  return { itemId: item.id, name: item.name, baseUnit: item.base_unit, text: "", unit: "g" };
}

// The business's items are what can be adjusted.
const catalogItem = ({ id, name, base_unit }: AdminItem): CatalogItem => ({
  id,
  name,
  base_unit: base_unit ?? null,
});

const lineItem = (line: PickedLine): CatalogItem => ({
  id: line.itemId,
  name: line.name,
  base_unit: line.baseUnit,
});

export function BatchStockAdjustmentDialog({
  open,
  onOpenChange,
  ...batchProps
}: BatchStockAdjustmentDialogProps) {
  return (
    <PickerDialog open={open} onOpenChange={onOpenChange} widthClassName="sm:max-w-[700px]">
      {/* It starts from the bulk rows (or nothing). */}
      <BatchAdjustment onCancel={() => onOpenChange(false)} {...batchProps} />
    </PickerDialog>
  );
}

function BatchAdjustment({
  client,
  businessId,
  branchId,
  onSubmit,
  onAdjustmentAudit,
  isSaving,
  initialItems,
  notice,
  onCancel,
}: Omit<BatchStockAdjustmentDialogProps, "open" | "onOpenChange"> & { onCancel: () => void }) {
  const [picked, setPicked] = useState<PickedLine[]>(() =>
    initialItems.map((row) => newLine(row.item)),
  );
  const [type, setType] = useState<AdjustmentType>(StockMovementType.INBOUND);
  const [note, setNote] = useState("");
  const [search, setSearch] = useState("");
  const offered = useBusinessItemsSearch(client, businessId, search);
  // The stock of exactly the items chosen: a line never shows, nor sends, a stock it has not
  // read.
  const stockRead = useBranchStockOfItems(
    client,
    branchId,
    picked.map((line) => line.itemId),
  );
  const stockKnown = picked.length === 0 || stockRead.isSuccess;
  const stockRows = new Map((stockRead.data ?? []).map((row) => [row.item_id, row]));
  const lines = picked.map((line) => withStock(line, stockRows.get(line.itemId)));

  const pick = (items: CatalogItem[]) =>
    setPicked((current) =>
      items.map((item) => current.find((line) => line.itemId === item.id) ?? newLine(item)),
    );
  const update = (itemId: number, change: Partial<PickedLine>) =>
    setPicked((current) =>
      current.map((line) => (line.itemId === itemId ? { ...line, ...change } : line)),
    );

  const canConfirm = stockKnown && canConfirmBatch(type, lines);
  const submit = () => {
    if (!canConfirm) return;
    if (type === StockMovementType.ADJUSTMENT) onAdjustmentAudit(batchAuditLines(lines), note);
    else onSubmit(batchMovements(type, lines, branchId, note));
  };

  const isAbsolute = type === StockMovementType.ADJUSTMENT;
  return (
    <>
      <DialogHeader>
        <DialogTitle>Ajuste de Stock por Lotes</DialogTitle>
        <DialogDescription>
          Agregue productos del catálogo para registrar múltiples movimientos a la vez.
        </DialogDescription>
      </DialogHeader>
      <div className="grid grid-cols-2 gap-3">
        <AdjustmentTypeSelect value={type} onChange={setType} placeholder="Tipo" />
        <Input
          value={note}
          onChange={(event) => setNote(event.target.value)}
          placeholder="Nota del ajuste (Opcional)"
          aria-label="Nota del ajuste (Opcional)"
        />
      </div>
      {initialItems.length === 0 && (
        <ItemPicker
          read={offered}
          toItem={catalogItem}
          chosen={picked.map(lineItem)}
          onChosenChange={pick}
          onSearchChange={setSearch}
        />
      )}
      <PickedItemList emptyText="No hay productos seleccionados.">
        {lines.map((line) => {
          const blocked = isLineBlocked(type, line);
          return (
            <PickedItemLine
              key={line.itemId}
              data-testid="adjustment-line"
              className={mergeClassNames("relative", blocked && "border-red-200 bg-red-50")}
              name={line.name}
              detail={
                <>
                  En sistema:{" "}
                  <strong className={mergeClassNames(blocked && "text-red-600")}>
                    {stockKnown ? formatQuantity(line.stock, line.baseUnit) : "…"}
                  </strong>
                </>
              }
              onRemove={() =>
                setPicked((current) => current.filter((other) => other.itemId !== line.itemId))
              }
            >
              <div className="relative">
                <QuantityInput
                  signed
                  error={baseQuantityError(line.text, line.baseUnit, line.unit)}
                  className="w-28"
                  aria-label={`Cantidad de ${line.name}`}
                  value={line.text}
                  disabled={blocked}
                  placeholder={isAbsolute ? "Valor Final" : "Cantidad"}
                  onChange={(event) => update(line.itemId, { text: event.target.value })}
                />
                {blocked && (
                  <div
                    className="absolute inset-0 cursor-not-allowed"
                    title="No hay stock suficiente para desperdicio y no se permite stock negativo."
                  />
                )}
              </div>
              <WeightUnitSelect
                baseUnit={line.baseUnit}
                unit={line.unit}
                label={`Unidad de ${line.name}`}
                onUnitChange={(unit) =>
                  update(line.itemId, {
                    unit,
                    text: isWeighed(line.baseUnit)
                      ? convertTypedWeight(line.text, line.unit, unit)
                      : line.text,
                  })
                }
              />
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
        <Button type="button" disabled={isSaving || !canConfirm} onClick={submit}>
          {isSaving ? "Procesando Lote..." : `Confirmar Lote (${confirmCount(type, lines)})`}
        </Button>
      </DialogFooter>
    </>
  );
}
