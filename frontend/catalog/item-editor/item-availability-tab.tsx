// The shops, per branch, that sell the item.
import { useStore } from "@tanstack/react-form";
import type { BranchWithShops } from "@/data/branch/types";
import { Card } from "@/ui/card";
import { Checkbox } from "@/ui/checkbox";
import { Label } from "@/ui/label";
import type { ItemForm } from "./use-item-form";

export function ItemAvailabilityTab({
  form,
  branches,
}: {
  form: ItemForm;
  branches: readonly BranchWithShops[];
}) {
  const shopIds = useStore(form.store, (state) => state.values.shopIds);
  return (
    <div className="flex max-h-[400px] flex-col gap-3 overflow-y-auto py-2">
      <p className="text-sm text-muted-foreground">
        Selecciona en qué canales de venta (y en qué sucursales) estará disponible este producto.
      </p>
      {branches.length === 0 && (
        <p className="text-sm text-muted-foreground">No hay canales configurados.</p>
      )}
      {branches.map((branch) => (
        <Card key={branch.id} className="gap-2 p-3">
          <span className="text-sm font-medium">{branch.name}</span>
          <div className="flex flex-col gap-2 pl-4">
            {branch.shops.length === 0 && (
              <span className="text-xs text-muted-foreground">Sin canales</span>
            )}
            {branch.shops.map((shop) => (
              <div key={shop.id} className="flex items-center gap-2">
                <Checkbox
                  id={`shop-${String(shop.id)}`}
                  checked={shopIds.includes(shop.id)}
                  onCheckedChange={(checked) =>
                    form.setFieldValue(
                      "shopIds",
                      checked === true
                        ? [...shopIds, shop.id]
                        : shopIds.filter((id) => id !== shop.id),
                    )
                  }
                />
                <Label htmlFor={`shop-${String(shop.id)}`}>{shop.inner_name}</Label>
              </div>
            ))}
          </div>
        </Card>
      ))}
    </div>
  );
}
