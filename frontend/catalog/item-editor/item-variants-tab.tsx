// The item's own variant groups, edited here, and the shared groups it links to.
import { useStore } from "@tanstack/react-form";
import { Pencil, Plus, Trash2 } from "lucide-react";
import { useState } from "react";
import type { VariantGroupWithOptions } from "@/data/catalog/types";
import { formatPesos } from "@/data/domain";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Label } from "@/ui/label";
import { MultiPick } from "@/ui/multi-pick";
import { ExclusiveVariantEditor } from "./exclusive-variant-editor";
import type { ExclusiveOptionValue } from "./item-form";
import type { ItemForm } from "./use-item-form";

// A delta of cents written as the sales screen writes money: "(+$9.000,50)", "(-$2,50)".
export function optionDeltaText(delta: number): string {
  return `(${delta > 0 ? "+" : ""}${formatPesos(delta)})`;
}

function OptionChip({ option }: { option: ExclusiveOptionValue }) {
  return (
    <Badge variant="secondary">
      {option.name} {optionDeltaText(option.price_delta)}
    </Badge>
  );
}

export function ItemVariantsTab({
  form,
  variantGroups,
}: {
  form: ItemForm;
  variantGroups: readonly VariantGroupWithOptions[];
}) {
  const custom = useStore(form.store, (state) => state.values.customModifiers);
  const linked = useStore(form.store, (state) => state.values.modifierGroups);
  const [creating, setCreating] = useState(false);
  const [editingIndex, setEditingIndex] = useState<number | null>(null);

  return (
    <div className="flex flex-col gap-4 py-2">
      <div className="flex items-center justify-between">
        <Label>Variantes Exclusivas</Label>
        {!creating && (
          <Button
            type="button"
            variant="outline"
            size="sm"
            onClick={() => {
              setEditingIndex(null);
              setCreating(true);
            }}
          >
            <Plus /> Nuevo
          </Button>
        )}
      </div>
      {creating && (
        <ExclusiveVariantEditor
          initialData={null}
          onSave={(group) => {
            form.setFieldValue("customModifiers", [...custom, group]);
            setCreating(false);
          }}
          onCancel={() => setCreating(false)}
        />
      )}
      {custom.map((group, index) =>
        editingIndex === index ? (
          <ExclusiveVariantEditor
            key={group.id ?? `new-${String(index)}`}
            initialData={group}
            onSave={(changed) => {
              form.setFieldValue(
                "customModifiers",
                custom.map((entry, position) => (position === index ? changed : entry)),
              );
              setEditingIndex(null);
            }}
            onCancel={() => setEditingIndex(null)}
          />
        ) : (
          <div
            key={group.id ?? `new-${String(index)}`}
            className="flex items-start justify-between gap-2 rounded-md border p-3"
          >
            <div className="flex flex-col gap-2">
              <span className="text-sm font-medium">{group.name}</span>
              <div className="flex flex-wrap gap-1">
                {group.options.map((option, position) => (
                  <OptionChip key={option.id ?? `o-${String(position)}`} option={option} />
                ))}
              </div>
            </div>
            <div className="flex gap-1">
              <Button
                type="button"
                variant="ghost"
                size="icon"
                aria-label={`Editar ${group.name}`}
                onClick={() => {
                  setCreating(false);
                  setEditingIndex(index);
                }}
              >
                <Pencil />
              </Button>
              <Button
                type="button"
                variant="ghost"
                size="icon"
                aria-label={`Quitar ${group.name}`}
                onClick={() =>
                  form.setFieldValue(
                    "customModifiers",
                    custom.filter((_, position) => position !== index),
                  )
                }
              >
                <Trash2 />
              </Button>
            </div>
          </div>
        ),
      )}
      {custom.length === 0 && !creating && (
        <p className="text-sm text-muted-foreground">
          Este producto no tiene variantes exclusivas.
        </p>
      )}

      <Label>Variantes Globales</Label>
      <MultiPick
        items={variantGroups}
        selectedIds={linked}
        onChange={(ids) => form.setFieldValue("modifierGroups", ids)}
        placeholder="Buscar variantes globales (Ej. Sabores)..."
        emptyText="No se encontraron variantes."
      />
      <Label>Variantes Vinculadas</Label>
      {linked.length === 0 && (
        <p className="text-sm text-muted-foreground">No hay variantes globales vinculadas.</p>
      )}
      {linked.map((id) => {
        const group = variantGroups.find((candidate) => candidate.id === id);
        if (!group) return null;
        return (
          <div key={id} className="flex items-center justify-between rounded-md border p-2">
            <div className="flex flex-col">
              <span className="text-sm font-medium">{group.name}</span>
              <span className="text-xs text-muted-foreground">Global</span>
            </div>
            <Button
              type="button"
              variant="ghost"
              size="icon"
              aria-label={`Desvincular ${group.name}`}
              onClick={() =>
                form.setFieldValue(
                  "modifierGroups",
                  linked.filter((other) => other !== id),
                )
              }
            >
              <Trash2 />
            </Button>
          </div>
        );
      })}
    </div>
  );
}
