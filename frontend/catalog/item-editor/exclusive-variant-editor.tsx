// Edits one variant group that belongs to this item alone: a name and its options, each with
// the amount it adds (or, negative, takes off), typed in pesos and kept in cents.
import { Plus, Trash2 } from "lucide-react";
import { useState } from "react";
import { toast } from "@/ui/toast";
import { centsToMoneyInput, SelectionType } from "@/data/domain";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { MoneyInput } from "@/ui/money-input";
import { deltaTextError, typedDeltaCents } from "../lists/variant-group-form";
import type { ExclusiveGroupValue, ExclusiveOptionValue } from "./item-form";

interface OptionRow {
  key: string;
  id?: number;
  name: string;
  // The delta as typed, in pesos.
  deltaText: string;
}

function localKey(): string {
  return Math.random().toString(36).slice(2, 9).padEnd(7, "0");
}

const emptyOption = (): OptionRow => ({ key: localKey(), name: "", deltaText: "0" });

const rowOf = ({ price_delta, ...option }: ExclusiveOptionValue): OptionRow => ({
  ...option,
  key: localKey(),
  deltaText: centsToMoneyInput(price_delta),
});

const optionOf = ({ key: _key, deltaText, ...option }: OptionRow): ExclusiveOptionValue => ({
  ...option,
  price_delta: typedDeltaCents(deltaText),
});

// The first refusal of a group as the operator left it, or null when it can be saved.
export function exclusiveGroupProblem(
  name: string,
  options: readonly ExclusiveOptionValue[],
): string | null {
  if (!name.trim()) return "El nombre de la variante es requerida.";
  if (options.some((option) => !option.name.trim())) {
    return "Todas las opciones deben tener un nombre.";
  }
  if (options.length === 1 && options[0]?.price_delta === 0) {
    return "Si el grupo tiene una sola opción, debe tener un precio extra asignado. De lo contrario, añade más opciones.";
  }
  return null;
}

export function ExclusiveVariantEditor({
  initialData,
  onSave,
  onCancel,
}: {
  initialData: ExclusiveGroupValue | null;
  onSave: (group: ExclusiveGroupValue) => void;
  onCancel: () => void;
}) {
  const [name, setName] = useState(initialData?.name ?? "");
  const [options, setOptions] = useState<OptionRow[]>(() =>
    initialData && initialData.options.length > 0
      ? initialData.options.map(rowOf)
      : [emptyOption()],
  );

  function change(key: string, patch: Partial<OptionRow>) {
    setOptions((rows) => rows.map((row) => (row.key === key ? { ...row, ...patch } : row)));
  }

  function save() {
    const unreadDelta = options.map((option) => deltaTextError(option.deltaText)).find(Boolean);
    if (unreadDelta) {
      toast.error(unreadDelta);
      return;
    }
    const read = options.map(optionOf);
    const problem = exclusiveGroupProblem(name, read);
    if (problem) {
      toast.error(problem);
      return;
    }
    onSave({
      ...(initialData?.id ? { id: initialData.id } : {}),
      name,
      selection_type: SelectionType.SINGLE,
      min_selections: 1,
      max_selections: 1,
      is_required: true,
      affects_price: true,
      options: read,
    });
  }

  return (
    <div className="flex flex-col gap-3 rounded-md border p-3">
      <div className="grid gap-2">
        <Label htmlFor="exclusive-variant-name">Nombre de la variante</Label>
        <Input
          id="exclusive-variant-name"
          autoFocus
          placeholder="Ej: Tamaño"
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
      </div>
      <Label>Opciones</Label>
      {options.map((option) => (
        <div key={option.key} className="flex items-center gap-2">
          <Input
            aria-label="Nombre de la opción"
            placeholder="Nombre (Ej. Grande)"
            value={option.name}
            onChange={(event) => change(option.key, { name: event.target.value })}
          />
          <MoneyInput
            aria-label="$ Extra"
            placeholder="$ Extra"
            className="w-28"
            value={option.deltaText}
            onValueChange={(deltaText) => change(option.key, { deltaText })}
            error={deltaTextError(option.deltaText)}
          />
          <Button
            type="button"
            variant="ghost"
            size="icon"
            aria-label="Quitar opción"
            disabled={options.length === 1}
            onClick={() => setOptions((rows) => rows.filter((row) => row.key !== option.key))}
          >
            <Trash2 />
          </Button>
        </div>
      ))}
      <Button
        type="button"
        variant="outline"
        className="border-dashed"
        onClick={() => setOptions((rows) => [...rows, emptyOption()])}
      >
        <Plus /> Añadir Opción
      </Button>
      <div className="flex justify-end gap-2">
        <Button type="button" variant="ghost" onClick={onCancel}>
          Cancelar
        </Button>
        <Button type="button" onClick={save}>
          {initialData ? "Actualizar" : "Guardar Modificador"}
        </Button>
      </div>
    </div>
  );
}
