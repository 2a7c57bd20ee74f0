import { useState, type ReactNode } from "react";
import { formatQuantity, quantityToInput, StockMovementType } from "@/data/domain";
import type { BranchStockRow, StockMovementInput } from "@/data/inventory/types";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";
import { useAppForm } from "@/ui/form/form-hook";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { quickAdjustmentDefaults, quickAdjustmentSchema } from "./stock-forms";
import { AdjustmentTypeSelect, WeightUnitSelect } from "./stock-fields";
import { NoteField, QuantityField, StockFormFooter } from "./stock-form-sections";
import {
  baseQuantityError,
  convertTypedWeight,
  isWeighed,
  signedQuantity,
  subtracts,
  typedBaseQuantity,
  type WeightUnit,
} from "./stock-quantities";

export interface QuickAdjustmentDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  item: BranchStockRow | null;
  onSubmit: (movement: StockMovementInput) => void;
  onAdjustmentAudit: (row: BranchStockRow, newQuantity: number, note: string) => void;
  isSaving: boolean;
  // What is known of a write of this dialog whose outcome is unknown, shown above its buttons.
  notice?: ReactNode;
}

export function QuickAdjustmentDialog({
  open,
  onOpenChange,
  item,
  ...formProps
}: QuickAdjustmentDialogProps) {
  if (!item) return null;
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-[425px]">
        {/* The content mounts at each opening, so the form starts from the row every time. */}
        <QuickAdjustmentForm item={item} onCancel={() => onOpenChange(false)} {...formProps} />
      </DialogContent>
    </Dialog>
  );
}

function QuickAdjustmentForm({
  item,
  onCancel,
  onSubmit,
  onAdjustmentAudit,
  isSaving,
  notice,
}: Omit<QuickAdjustmentDialogProps, "open" | "onOpenChange" | "item"> & {
  item: BranchStockRow;
  onCancel: () => void;
}) {
  const [unit, setUnit] = useState<WeightUnit>("g");
  const form = useAppForm({
    defaultValues: quickAdjustmentDefaults(item),
    validators: { onChange: quickAdjustmentSchema, onSubmit: quickAdjustmentSchema },
    onSubmit: ({ value }) => {
      const quantity = typedBaseQuantity(value.quantity, item.item.base_unit, unit);
      // An empty box is no quantity: it never sets the stock to 0 nor moves it.
      if (quantity === null) return;
      if (value.type === StockMovementType.ADJUSTMENT) {
        onAdjustmentAudit(item, quantity, value.note);
        return;
      }
      onSubmit({
        item_id: value.item_id,
        branch_id: value.branch_id,
        type: value.type,
        quantity: signedQuantity(value.type, quantity),
        note: value.note,
      });
    },
  });

  const baseUnit = item.item.base_unit;
  const stockText = formatQuantity(item.current_stock, baseUnit);
  const shownStock =
    isWeighed(baseUnit) && unit === "kg" ? item.current_stock / 1000 : item.current_stock;

  return (
    <>
      <DialogHeader>
        <DialogTitle>Ajuste Rápido</DialogTitle>
        <DialogDescription>
          {item.item.name} (Stock actual: <strong>{stockText}</strong>)
        </DialogDescription>
      </DialogHeader>
      <form
        className="grid gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          void form.handleSubmit();
        }}
      >
        <form.Subscribe selector={(state) => state.values}>
          {(values) => {
            const isAbsolute = values.type === StockMovementType.ADJUSTMENT;
            const quantity = typedBaseQuantity(values.quantity, baseUnit, unit);
            return (
              <>
                <div className="grid gap-2">
                  <Label htmlFor="quick-type">Tipo de Movimiento</Label>
                  <form.AppField name="type">
                    {(field) => (
                      <AdjustmentTypeSelect
                        id="quick-type"
                        value={field.state.value}
                        onChange={field.handleChange}
                        placeholder="Seleccione un tipo"
                      />
                    )}
                  </form.AppField>
                </div>
                {isAbsolute && (
                  <div className="grid gap-2">
                    <Label htmlFor="quick-system">Valor en Sistema</Label>
                    <Input id="quick-system" value={stockText} disabled readOnly />
                  </div>
                )}
                <form.AppField name="quantity">
                  {(field) => (
                    <QuantityField
                      id="quick-quantity"
                      label={isAbsolute ? "Nuevo stock (valor absoluto)" : "Cantidad"}
                      value={field.state.value}
                      onChange={field.handleChange}
                      onBlur={field.handleBlur}
                      placeholder={
                        isAbsolute ? `Actualmente: ${quantityToInput(shownStock)}` : "Ej: 5 o -5"
                      }
                      errors={field.state.meta.errors}
                      signed
                      error={baseQuantityError(values.quantity, baseUnit, unit)}
                      unit={
                        <WeightUnitSelect
                          baseUnit={baseUnit}
                          unit={unit}
                          label="Unidad de la cantidad"
                          onUnitChange={(next) => {
                            field.handleChange(convertTypedWeight(field.state.value, unit, next));
                            setUnit(next);
                          }}
                        />
                      }
                      hint={
                        !isAbsolute && (
                          <p className="text-xs text-muted-foreground">
                            {subtracts(values.type, quantity)
                              ? "Se restará del stock."
                              : "Se sumará al stock."}
                          </p>
                        )
                      }
                    />
                  )}
                </form.AppField>
                <form.AppField name="note">
                  {(field) => (
                    <NoteField
                      id="quick-note"
                      label="Nota (Opcional)"
                      placeholder="Motivo del movimiento..."
                      value={field.state.value}
                      onChange={field.handleChange}
                    />
                  )}
                </form.AppField>
                <form.Subscribe selector={(state) => state.canSubmit}>
                  {(canSubmit) => (
                    <StockFormFooter
                      onCancel={onCancel}
                      disabled={!canSubmit || quantity === null}
                      isSaving={isSaving}
                      savingText="Guardando..."
                      notice={notice}
                    >
                      Registrar Movimiento
                    </StockFormFooter>
                  )}
                </form.Subscribe>
              </>
            );
          }}
        </form.Subscribe>
      </form>
    </>
  );
}
