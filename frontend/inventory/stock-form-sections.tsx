// Form sections the stock dialogs have in common: the quantity box with its unit, the note box,
// the source and destination branches of a transfer, the list of picked items and the
// cancel/submit footer.
import { Trash2Icon } from "lucide-react";
import type { ComponentProps, ReactNode } from "react";
import { quantityInputError } from "@/data/domain";
import { Button } from "@/ui/button";
import { DialogFooter } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { mergeClassNames } from "@/ui/merge-class-names";
import {
  BranchSelect,
  FieldMessages,
  messageOf,
  QuantityInput,
  type BranchOption,
} from "./stock-fields";

// A labelled quantity box with the unit beside it and, under it, an optional hint and the
// field's errors (the box itself says why its text cannot be read: `error` where the item has
// its own rules).
export function QuantityField({
  id,
  label,
  value,
  onChange,
  onBlur,
  placeholder,
  errors,
  unit,
  hint,
  signed = false,
  negativeReason,
  error,
}: {
  id: string;
  label: string;
  value: string;
  onChange: (text: string) => void;
  onBlur: () => void;
  placeholder: string;
  errors: readonly unknown[];
  unit: ReactNode;
  hint?: ReactNode;
  signed?: boolean;
  negativeReason?: string;
  error?: string | null;
}) {
  const reason =
    error === undefined ? quantityInputError(value, { signed, negativeReason }) : error;
  return (
    <div className="grid gap-2">
      <Label htmlFor={id}>{label}</Label>
      <div className="flex items-center gap-2">
        <QuantityInput
          id={id}
          value={value}
          onChange={(event) => onChange(event.target.value)}
          onBlur={onBlur}
          placeholder={placeholder}
          signed={signed}
          error={reason}
        />
        {unit}
      </div>
      {hint}
      <FieldMessages errors={errors.filter((error) => messageOf(error) !== reason)} />
    </div>
  );
}

export function NoteField({
  id,
  label,
  placeholder,
  value,
  onChange,
}: {
  id: string;
  label: string;
  placeholder: string;
  value: string;
  onChange: (note: string) => void;
}) {
  return (
    <div className="grid gap-2">
      <Label htmlFor={id}>{label}</Label>
      <Input
        id={id}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        placeholder={placeholder}
      />
    </div>
  );
}

// The source is fixed by where the dialog was opened from; only its name is shown.
export function SourceBranchField({ id, name }: { id: string; name: string | undefined }) {
  return (
    <div className="grid gap-2">
      <Label htmlFor={id}>Sucursal Origen</Label>
      <Input id={id} value={name ?? ""} disabled readOnly />
    </div>
  );
}

export function DestinationBranchField({
  id,
  errors,
  ...select
}: {
  id: string;
  branches: readonly BranchOption[];
  value: number | null;
  onChange: (branchId: number) => void;
  placeholder: string;
  disabledId: number;
  errors: readonly unknown[];
}) {
  return (
    <div className="grid gap-2">
      <Label htmlFor={id}>Sucursal Destino</Label>
      <BranchSelect id={id} {...select} />
      <FieldMessages errors={errors} />
    </div>
  );
}

// The scrolling list of the items a dialog picked, with a line saying when there are none.
export function PickedItemList({
  emptyText,
  children,
}: {
  emptyText: string;
  children: ReactNode[];
}) {
  return (
    <div className="min-h-0 flex-1 space-y-2 overflow-y-auto">
      {children.length === 0 && (
        <p className="py-6 text-center text-sm text-muted-foreground">{emptyText}</p>
      )}
      {children}
    </div>
  );
}

// One picked item: its name over `detail`, the line's own boxes, and the button that drops it.
export function PickedItemLine({
  name,
  detail,
  onRemove,
  className,
  children,
  ...line
}: ComponentProps<"div"> & { name: string; detail: ReactNode; onRemove: () => void }) {
  return (
    <div
      className={mergeClassNames("flex items-center gap-2 rounded-md border p-2", className)}
      {...line}
    >
      <div className="min-w-0 flex-1">
        <p className="truncate text-sm font-medium" title={name}>
          {name}
        </p>
        <p className="text-xs text-muted-foreground">{detail}</p>
      </div>
      {children}
      <Button
        type="button"
        variant="ghost"
        size="icon"
        aria-label={`Quitar ${name}`}
        onClick={onRemove}
      >
        <Trash2Icon />
      </Button>
    </div>
  );
}

// The dialog's buttons, with what is known of a write in doubt above them.
export function StockFormFooter({
  onCancel,
  disabled,
  isSaving,
  savingText,
  notice,
  children,
}: {
  onCancel: () => void;
  disabled: boolean;
  isSaving: boolean;
  savingText: string;
  notice?: ReactNode;
  children: ReactNode;
}) {
  return (
    <>
      {notice}
      <DialogFooter>
        <Button type="button" variant="outline" onClick={onCancel}>
          Cancelar
        </Button>
        <Button type="submit" disabled={isSaving || disabled}>
          {isSaving ? savingText : children}
        </Button>
      </DialogFooter>
    </>
  );
}
