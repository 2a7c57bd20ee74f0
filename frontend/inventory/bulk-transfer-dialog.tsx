import { Trash2Icon } from "lucide-react";
import type { ReactNode } from "react";
import { formatQuantity, getQuantityUnitLabel } from "@/data/domain";
import type { BranchStockRow, StockTransferBatchInput } from "@/data/inventory/types";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";
import { useAppForm } from "@/ui/form/form-hook";
import { mergeClassNames } from "@/ui/merge-class-names";
import {
  bulkTransferDefaults,
  bulkTransferSchema,
  NEGATIVE_TRANSFER_QUANTITY,
  transferLines,
} from "./stock-forms";
import { FieldMessages, QuantityInput, type BranchOption } from "./stock-fields";
import {
  DestinationBranchField,
  NoteField,
  SourceBranchField,
  StockFormFooter,
} from "./stock-form-sections";

export interface BulkTransferDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  sourceBranchId: number;
  branches: readonly BranchOption[];
  inventoryItems: readonly BranchStockRow[];
  onSubmit: (transfer: StockTransferBatchInput) => void;
  isSaving: boolean;
  initialItems: readonly BranchStockRow[];
  // What is known of a write of this dialog whose outcome is unknown, shown above its buttons.
  notice?: ReactNode;
}

export function BulkTransferDialog({ open, onOpenChange, ...formProps }: BulkTransferDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="flex max-h-[90vh] flex-col sm:max-w-[700px]">
        {/* The content mounts at each opening, so the form starts from the bulk rows. */}
        <BulkTransferForm onCancel={() => onOpenChange(false)} {...formProps} />
      </DialogContent>
    </Dialog>
  );
}

function BulkTransferForm({
  sourceBranchId,
  branches,
  inventoryItems,
  onSubmit,
  isSaving,
  initialItems,
  notice,
  onCancel,
}: Omit<BulkTransferDialogProps, "open" | "onOpenChange"> & { onCancel: () => void }) {
  const form = useAppForm({
    defaultValues: bulkTransferDefaults(sourceBranchId, initialItems),
    validators: { onChange: bulkTransferSchema, onSubmit: bulkTransferSchema },
    onSubmit: ({ value }) =>
      onSubmit({
        source_branch_id: value.source_branch_id,
        destination_branch_id: value.destination_branch_id,
        note: value.note || null,
        items: transferLines(value.items),
      }),
  });

  const rowOf = (itemId: number) =>
    inventoryItems.find((row) => row.item_id === itemId) ??
    initialItems.find((row) => row.item_id === itemId);
  const source = branches.find((branch) => branch.id === sourceBranchId);

  return (
    <>
      <DialogHeader>
        <DialogTitle>Transferencia Masiva de Stock</DialogTitle>
        <DialogDescription>
          Transfiere múltiples productos desde esta sucursal a otra.
        </DialogDescription>
      </DialogHeader>
      <form
        className="flex min-h-0 flex-col gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          void form.handleSubmit();
        }}
      >
        <div className="grid grid-cols-2 gap-3">
          <SourceBranchField id="bulk-source" name={source?.name} />
          <form.AppField name="destination_branch_id">
            {(field) => (
              <DestinationBranchField
                id="bulk-destination"
                branches={branches}
                value={field.state.value}
                onChange={field.handleChange}
                placeholder="Seleccione destino"
                disabledId={sourceBranchId}
                errors={field.state.meta.errors}
              />
            )}
          </form.AppField>
        </div>
        <form.AppField name="note">
          {(field) => (
            <NoteField
              id="bulk-note"
              label="Nota general (Opcional)"
              placeholder="Motivo de la transferencia..."
              value={field.state.value}
              onChange={field.handleChange}
            />
          )}
        </form.AppField>
        <form.AppField name="items" mode="array">
          {(itemsField) => (
            <div className="min-h-0 flex-1 space-y-2 overflow-y-auto">
              {itemsField.state.value.length === 0 && (
                <p className="py-6 text-center text-sm text-muted-foreground">
                  No hay productos seleccionados.
                </p>
              )}
              {itemsField.state.value.map((line, index) => {
                const row = rowOf(line.item_id);
                if (!row) return null;
                const blocked = row.current_stock <= 0 && !row.allow_negative_stock;
                return (
                  <div
                    key={line.item_id}
                    data-testid="transfer-line"
                    className={mergeClassNames(
                      "flex items-center gap-2 rounded-md border p-2",
                      blocked && "border-red-200 bg-red-50",
                    )}
                  >
                    <div className="min-w-0 flex-1">
                      <p className="truncate text-sm font-medium">{row.item.name}</p>
                      <p className="text-xs text-muted-foreground">
                        Stock origen:{" "}
                        <strong className={mergeClassNames(blocked && "text-red-600")}>
                          {formatQuantity(row.current_stock, row.item.base_unit)}
                        </strong>
                      </p>
                    </div>
                    <form.AppField name={`items[${index}].quantity`}>
                      {(field) => (
                        <div className="relative">
                          <QuantityInput
                            className="w-24"
                            aria-label={`Cantidad de ${row.item.name}`}
                            value={field.state.value}
                            disabled={blocked}
                            placeholder="Cant."
                            negativeReason={NEGATIVE_TRANSFER_QUANTITY}
                            onChange={(event) => field.handleChange(event.target.value)}
                          />
                          {blocked && (
                            <div
                              className="absolute inset-0 cursor-not-allowed"
                              title="No hay stock suficiente para transferir y no se permite stock negativo."
                            />
                          )}
                          <FieldMessages errors={field.state.meta.errors} />
                        </div>
                      )}
                    </form.AppField>
                    <span className="text-sm text-muted-foreground">
                      {getQuantityUnitLabel(row.item.base_unit)}
                    </span>
                    <Button
                      type="button"
                      variant="ghost"
                      size="icon"
                      aria-label={`Quitar ${row.item.name}`}
                      onClick={() => itemsField.removeValue(index)}
                    >
                      <Trash2Icon />
                    </Button>
                  </div>
                );
              })}
              <FieldMessages errors={itemsField.state.meta.errors} />
            </div>
          )}
        </form.AppField>
        <form.Subscribe selector={(state) => [state.canSubmit, state.values.items] as const}>
          {([canSubmit, items]) => {
            const count = transferLines(items).length;
            return (
              <StockFormFooter
                onCancel={onCancel}
                disabled={!canSubmit || count === 0}
                isSaving={isSaving}
                savingText="Procesando..."
                notice={notice}
              >
                {`Transferir ${count} productos`}
              </StockFormFooter>
            );
          }}
        </form.Subscribe>
      </form>
    </>
  );
}
