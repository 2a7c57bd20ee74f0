// Price and cost in pesos with their cents, read by the shared money reading, or a price the
// cashier types at the till.
import { useStore } from "@tanstack/react-form";
import { Label } from "@/ui/label";
import { MoneyInput } from "@/ui/money-input";
import { Switch } from "@/ui/switch";
import { itemMoneyError } from "./item-form";
import type { ItemForm } from "./use-item-form";

export function ItemPricingSection({
  form,
  isEditing,
  saving,
}: {
  form: ItemForm;
  isEditing: boolean;
  saving: boolean;
}) {
  const openPrice = useStore(form.store, (state) => state.values.allow_open_price);
  return (
    <div className="flex flex-col gap-3">
      <h4 className="text-sm font-semibold">Estructura de precios</h4>
      {(!isEditing || openPrice) && (
        <div className="flex items-center justify-between gap-4 rounded-md border p-3">
          <div>
            <Label htmlFor="item-open-price">Precio Dinámico (Variable)</Label>
            <p className="text-xs text-muted-foreground">
              El cajero podrá ingresar el precio al momento de cobrar.
            </p>
          </div>
          <Switch
            id="item-open-price"
            checked={openPrice}
            disabled={saving || isEditing}
            onCheckedChange={(on) => {
              form.setFieldValue("allow_open_price", on);
              if (on) {
                form.setFieldValue("price", "");
                form.setFieldValue("cost_price", "");
                form.setFieldValue("base_unit", "UNIT");
              }
            }}
          />
        </div>
      )}
      {!openPrice && (
        <div className="grid grid-cols-2 gap-4">
          <form.Field name="cost_price">
            {(field) => (
              <div className="grid gap-2">
                <Label htmlFor="item-cost">Costo de Compra ($ARS)</Label>
                <MoneyInput
                  id="item-cost"
                  placeholder="Ej: 800"
                  value={field.state.value}
                  onValueChange={field.handleChange}
                  error={itemMoneyError("cost_price", field.state.value)}
                />
              </div>
            )}
          </form.Field>
          <form.Field name="price">
            {(field) => (
              <div className="grid gap-2">
                <Label htmlFor="item-price">Precio Base ($ARS)</Label>
                <MoneyInput
                  id="item-price"
                  placeholder="Ej: 1500"
                  required
                  value={field.state.value}
                  onValueChange={field.handleChange}
                  error={itemMoneyError("price", field.state.value)}
                />
              </div>
            )}
          </form.Field>
        </div>
      )}
    </div>
  );
}
