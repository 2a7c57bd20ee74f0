import type { ReactNode } from "react";
import { formatQuantity, getQuantityUnitLabel } from "@/data/domain";
import type { BranchStockRow, StockTransferInput } from "@/data/inventory/types";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/ui/dialog";
import { useAppForm } from "@/ui/form/form-hook";
import {
  stockTransferDefaults,
  stockTransferSchema,
  TRANSFER_AT_LEAST_ONE,
  typedOrZero,
} from "./stock-forms";
import type { BranchOption } from "./stock-fields";
import {
  DestinationBranchField,
  NoteField,
  QuantityField,
  SourceBranchField,
  StockFormFooter,
} from "./stock-form-sections";

export interface StockTransferDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  item: BranchStockRow | null;
  branches: readonly BranchOption[];
  onSubmit: (transfer: StockTransferInput) => void;
  isSaving: boolean;
  // What is known of a write of this dialog whose outcome is unknown, shown above its buttons.
  notice?: ReactNode;
}

export function StockTransferDialog({
  open,
  onOpenChange,
  item,
  ...formProps
}: StockTransferDialogProps) {
  if (!item) return null;
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-[425px]">
        {/* The content mounts at each opening, so the form starts from the row every time. */}
        <StockTransferForm item={item} onCancel={() => onOpenChange(false)} {...formProps} />
      </DialogContent>
    </Dialog>
  );
}

function StockTransferForm({
  item,
  branches,
  onCancel,
  onSubmit,
  isSaving,
  notice,
}: Omit<StockTransferDialogProps, "open" | "onOpenChange" | "item"> & {
  item: BranchStockRow;
  onCancel: () => void;
}) {
  const form = useAppForm({
    defaultValues: stockTransferDefaults(item),
    validators: { onChange: stockTransferSchema, onSubmit: stockTransferSchema },
    onSubmit: ({ value }) =>
      onSubmit({
        source_branch_id: value.source_branch_id,
        destination_branch_id: value.destination_branch_id,
        item_id: value.item_id,
        quantity: typedOrZero(value.quantity),
        note: value.note || null,
      }),
  });

  const source = branches.find((branch) => branch.id === item.branch_id);

  return (
    <>
      <DialogHeader>
        <DialogTitle>Transferir Stock</DialogTitle>
        <DialogDescription>
          {item.item.name} (Stock actual en origen:{" "}
          <strong>{formatQuantity(item.current_stock, item.item.base_unit)}</strong>)
        </DialogDescription>
      </DialogHeader>
      <form
        className="grid gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          void form.handleSubmit();
        }}
      >
        <SourceBranchField id="transfer-source" name={source?.name} />
        <form.AppField name="destination_branch_id">
          {(field) => (
            <DestinationBranchField
              id="transfer-destination"
              branches={branches}
              value={field.state.value}
              onChange={field.handleChange}
              placeholder="Seleccione una sucursal"
              disabledId={item.branch_id}
              errors={field.state.meta.errors}
            />
          )}
        </form.AppField>
        <form.AppField name="quantity">
          {(field) => (
            <QuantityField
              id="transfer-quantity"
              label="Cantidad a transferir"
              value={field.state.value}
              onChange={field.handleChange}
              onBlur={field.handleBlur}
              placeholder="Ej: 5"
              negativeReason={TRANSFER_AT_LEAST_ONE}
              errors={field.state.meta.errors}
              unit={
                <span className="text-sm text-muted-foreground">
                  {getQuantityUnitLabel(item.item.base_unit)}
                </span>
              }
            />
          )}
        </form.AppField>
        <form.AppField name="note">
          {(field) => (
            <NoteField
              id="transfer-note"
              label="Nota (Opcional)"
              placeholder="Ej: Reposición semanal"
              value={field.state.value}
              onChange={field.handleChange}
            />
          )}
        </form.AppField>
        <form.Subscribe selector={(state) => state.canSubmit}>
          {(canSubmit) => (
            <StockFormFooter
              onCancel={onCancel}
              disabled={!canSubmit}
              isSaving={isSaving}
              savingText="Transfiriendo..."
              notice={notice}
            >
              Transferir
            </StockFormFooter>
          )}
        </form.Subscribe>
      </form>
    </>
  );
}
