// The parts of a combo and how many of each it holds. A combo is never a part of a combo.
import { useStore } from "@tanstack/react-form";
import { Trash2 } from "lucide-react";
import type { AdminItem, ItemKind } from "@/data/catalog/types";
import { ItemKindName } from "@/data/domain";
import { Button } from "@/ui/button";
import { Label } from "@/ui/label";
import { MoneyInput } from "@/ui/money-input";
import { MultiPick } from "@/ui/multi-pick";
import { comboQuantityError, kindIdNamed } from "./item-form";
import type { ItemForm } from "./use-item-form";

export function ComboComponentsTab({
  form,
  globalProducts,
  kinds,
}: {
  form: ItemForm;
  globalProducts: readonly AdminItem[];
  kinds: readonly ItemKind[];
}) {
  const components = useStore(form.store, (state) => state.values.components);
  const comboKind = kindIdNamed(kinds, ItemKindName.COMBO);
  const candidates = globalProducts.filter((item) => item.kind_id !== comboKind);

  function setQuantity(itemId: number, quantity: string) {
    form.setFieldValue(
      "components",
      components.map((line) => (line.itemId === itemId ? { ...line, quantity } : line)),
    );
  }

  return (
    <div className="flex flex-col gap-4 py-2">
      <MultiPick
        items={candidates}
        selectedIds={components.map((line) => line.itemId)}
        onChange={(ids) =>
          form.setFieldValue(
            "components",
            ids.map(
              (id) =>
                components.find((line) => line.itemId === id) ?? { itemId: id, quantity: "1" },
            ),
          )
        }
        placeholder="Buscar y seleccionar productos..."
        emptyText="No se encontraron productos."
        listClassName="max-h-40"
      />
      <div className="flex flex-col gap-2">
        <Label>Productos del Combo</Label>
        {components.length === 0 && (
          <p className="text-sm text-muted-foreground">
            Seleccione productos arriba para armar el combo.
          </p>
        )}
        {components.map((line) => {
          const item = candidates.find((candidate) => candidate.id === line.itemId);
          if (!item) return null;
          return (
            <div key={line.itemId} className="flex items-center gap-2 rounded-md border p-2">
              <span className="flex-1 text-sm">{item.name}</span>
              <MoneyInput
                aria-label={`Cantidad de ${item.name}`}
                className="w-20"
                value={line.quantity}
                onValueChange={(quantity) => setQuantity(line.itemId, quantity)}
                error={comboQuantityError(line.quantity)}
              />
              <Button
                type="button"
                variant="ghost"
                size="icon"
                aria-label={`Quitar ${item.name}`}
                onClick={() =>
                  form.setFieldValue(
                    "components",
                    components.filter((other) => other.itemId !== line.itemId),
                  )
                }
              >
                <Trash2 />
              </Button>
            </div>
          );
        })}
      </div>
    </div>
  );
}
