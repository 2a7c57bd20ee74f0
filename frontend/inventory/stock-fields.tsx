// Small pieces the stock dialogs share: the quantity box, the g/kg choice of weighed items,
// the branch select, a field's error line and the item picker.
import type { InfiniteData, UseInfiniteQueryResult } from "@tanstack/react-query";
import { useEffect, useState, type ComponentProps, type ReactNode } from "react";
import { getMovementTypeLabel, getQuantityUnitLabel, quantityInputError } from "@/data/domain";
import type { CountedPage } from "@/data/rows";
import { Dialog, DialogContent } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { MultiPick } from "@/ui/multi-pick";
import { LoadFailure } from "@/ui/query-state";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import {
  ADJUSTMENT_TYPES,
  isWeighed,
  type AdjustmentType,
  type WeightUnit,
} from "./stock-quantities";

// A quantity box. A text box rather than a number box, so that "1,5" can be typed with the
// decimal comma; the text is read by the shared reading, with a sign only where the box takes
// one (`signed`: a movement that may subtract), and a refused "-" is said as `negativeReason`
// where the box names its own. A box whose item has its own rules (whole pieces, whole grams)
// passes the reason it read as `error`. An unreadable text is marked and the reason shown under
// it.
export function QuantityInput({
  signed = false,
  negativeReason,
  error,
  ...props
}: Omit<ComponentProps<typeof Input>, "type"> & {
  signed?: boolean;
  negativeReason?: string;
  error?: string | null;
}) {
  const reason =
    error === undefined
      ? quantityInputError(String(props.value ?? ""), { signed, negativeReason })
      : error;
  return (
    <div className="grid gap-1">
      <Input
        type="text"
        inputMode="decimal"
        autoComplete="off"
        aria-invalid={reason !== null || undefined}
        title={reason ?? undefined}
        {...props}
      />
      {reason && (
        <p role="alert" className="text-xs text-destructive">
          {reason}
        </p>
      )}
    </div>
  );
}

// "g"/"kg" for a GRAM item, else the label of the item's unit.
export function WeightUnitSelect({
  baseUnit,
  unit,
  onUnitChange,
  label,
}: {
  baseUnit: string | null;
  unit: WeightUnit;
  onUnitChange: (unit: WeightUnit) => void;
  label: string;
}) {
  if (!isWeighed(baseUnit)) {
    return (
      <span className="text-sm whitespace-nowrap text-muted-foreground">
        {getQuantityUnitLabel(baseUnit)}
      </span>
    );
  }
  return (
    <Select value={unit} onValueChange={(value) => onUnitChange(value as WeightUnit)}>
      <SelectTrigger className="w-20" aria-label={label}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value="g">g</SelectItem>
        <SelectItem value="kg">kg</SelectItem>
      </SelectContent>
    </Select>
  );
}

export function AdjustmentTypeSelect({
  value,
  onChange,
  placeholder,
  id,
}: {
  value: AdjustmentType;
  onChange: (type: AdjustmentType) => void;
  placeholder: string;
  id?: string;
}) {
  return (
    <Select value={value} onValueChange={(next) => onChange(next as AdjustmentType)}>
      <SelectTrigger id={id} className="w-full" aria-label={placeholder}>
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {ADJUSTMENT_TYPES.map((type) => (
          <SelectItem key={type} value={type}>
            {getMovementTypeLabel(type)}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

export interface BranchOption {
  id: number;
  name: string;
}

export function BranchSelect({
  branches,
  value,
  onChange,
  placeholder,
  disabledId,
  id,
  className,
}: {
  branches: readonly BranchOption[];
  value: number | null;
  onChange: (branchId: number) => void;
  placeholder: string;
  disabledId?: number;
  id?: string;
  className?: string;
}) {
  return (
    <Select value={value ? String(value) : ""} onValueChange={(next) => onChange(Number(next))}>
      <SelectTrigger id={id} className={className ?? "w-full"} aria-label={placeholder}>
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {branches.map((branch) => (
          <SelectItem key={branch.id} value={String(branch.id)} disabled={branch.id === disabledId}>
            {branch.name}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

// The text of a form field's error (a schema issue or a plain text).
export function messageOf(error: unknown): string {
  return typeof error === "object" && error !== null && "message" in error
    ? String(error.message)
    : String(error ?? "");
}

// The messages of a form field's errors, joined by ", ".
export function FieldMessages({ errors }: { errors: readonly unknown[] }) {
  const messages = [...new Set(errors.map(messageOf).filter((message) => message !== ""))];
  if (messages.length === 0) return null;
  return (
    <p role="alert" className="text-sm text-destructive">
      {messages.join(", ")}
    </p>
  );
}

export interface PickableItem {
  id: number;
  name: string;
}

// An item of the business's catalog as the stock dialogs offer it.
export interface CatalogItem extends PickableItem {
  base_unit: string | null;
}

// The pages a picker has read for the typed text.
export type PickerRead<Row> = UseInfiniteQueryResult<InfiniteData<CountedPage<Row>>>;

const SEARCH_PAUSE_MS = 300;

// The items to count or adjust: searched through the backend as the text is typed and read
// page by page as the list is scrolled, the way every item list of the system is read, so no
// answer cut short by the backend hides an item. The items already chosen stay chosen whatever
// the text. A failed read says so, with a retry, instead of "No se encontraron productos.".
export function ItemPicker<Row, T extends PickableItem>({
  read,
  toItem,
  chosen,
  onChosenChange,
  onSearchChange,
}: {
  read: PickerRead<Row>;
  toItem: (row: Row) => T;
  chosen: readonly T[];
  onChosenChange: (items: T[]) => void;
  onSearchChange: (search: string) => void;
}) {
  const [typed, setTyped] = useState("");
  useEffect(() => {
    const timer = setTimeout(() => onSearchChange(typed.trim()), SEARCH_PAUSE_MS);
    return () => clearTimeout(timer);
  }, [typed, onSearchChange]);

  const loaded = (read.data?.pages ?? []).flatMap((page) => page.items.map(toItem));
  const items = [...loaded, ...chosen.filter((item) => !loaded.some((row) => row.id === item.id))];
  let status: ReactNode = null;
  if (read.isError) {
    status = <LoadFailure message="No se pudieron cargar los productos." read={read} />;
  } else if (read.isLoading || read.isPlaceholderData || read.isFetchingNextPage) {
    status = <p className="py-2 text-center text-sm text-muted-foreground">Cargando...</p>;
  }
  return (
    <MultiPick
      items={items}
      selectedIds={chosen.map((item) => item.id)}
      onChange={(ids) =>
        onChosenChange(ids.flatMap((id) => items.filter((item) => item.id === id)))
      }
      placeholder="Buscar producto a agregar..."
      emptyText="No se encontraron productos."
      onQueryChange={setTyped}
      onMore={() => {
        // The last search's pages are not this search's: its next page waits for its first.
        if (read.hasNextPage && !read.isFetchingNextPage && !read.isPlaceholderData) {
          void read.fetchNextPage();
        }
      }}
      status={status}
    />
  );
}

// A tall dialog holding an item picker; its content mounts at each opening, so closing
// forgets every choice.
export function PickerDialog({
  open,
  onOpenChange,
  widthClassName,
  children,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  widthClassName: string;
  children: ReactNode;
}) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className={`flex max-h-[90vh] flex-col ${widthClassName}`}>
        {children}
      </DialogContent>
    </Dialog>
  );
}
