// Creates or changes a variant group shared across the business, with its options.
import { revalidateLogic, useStore } from "@tanstack/react-form";
import { Plus, Trash2 } from "lucide-react";
import { useEffect, useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { useCreateVariantGroup, useUpdateVariantGroup } from "@/data/catalog/hooks";
import type { VariantGroupWithOptions } from "@/data/catalog/types";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { useAppForm } from "@/ui/form/form-hook";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { MoneyInput } from "@/ui/money-input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { Separator } from "@/ui/separator";
import { Switch } from "@/ui/switch";
import { errorTextOr } from "@/data/domain";
import {
  deltaTextError,
  MAX_SELECTIONS_FLOOR,
  MIN_SELECTIONS_FLOOR,
  newVariantOption,
  selectionCountError,
  variantGroupDefaults,
  variantGroupInput,
  variantGroupSchema,
  variantGroupValues,
} from "./variant-group-form";

function FieldErrorLine({ errors }: { errors: readonly unknown[] }) {
  if (errors.length === 0) return null;
  return (
    <p role="alert" className="text-sm text-destructive">
      {errors
        .map((error) =>
          typeof error === "object" && error !== null && "message" in error
            ? String(error.message)
            : String(error),
        )
        .join(", ")}
    </p>
  );
}

// The two bounds on how many options a customer picks: whole numbers, each with its floor.
const selectionCountFields = [
  {
    name: "min_selections",
    id: "variant-group-min",
    label: "Selecciones Mínimas",
    floor: MIN_SELECTIONS_FLOOR,
  },
  {
    name: "max_selections",
    id: "variant-group-max",
    label: "Selecciones Máximas",
    floor: MAX_SELECTIONS_FLOOR,
  },
] as const;

export function VariantGroupDialog({
  client,
  open,
  onOpenChange,
  businessId,
  initialData,
}: {
  client: BackendClient;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  businessId: number;
  initialData: VariantGroupWithOptions | null;
}) {
  const create = useCreateVariantGroup(client);
  const update = useUpdateVariantGroup(client);
  const [saving, setSaving] = useState(false);
  const form = useAppForm({
    defaultValues: variantGroupDefaults,
    validationLogic: revalidateLogic(),
    validators: { onDynamic: variantGroupSchema },
    onSubmit: async ({ value }) => {
      setSaving(true);
      try {
        const input = variantGroupInput(value, businessId);
        if (initialData) {
          await update.mutateAsync({ ...input, id: initialData.id });
          toast.success("Grupo modificador actualizado correctamente");
        } else {
          await create.mutateAsync(input);
          toast.success("Grupo modificador creado correctamente");
        }
        onOpenChange(false);
        form.reset();
      } catch (error) {
        toast.error(errorTextOr(error, "Error al guardar el grupo modificador"));
      } finally {
        setSaving(false);
      }
    },
  });
  const canSubmit = useStore(form.store, (state) => state.canSubmit);
  const options = useStore(form.store, (state) => state.values.options);

  useEffect(() => {
    // Kept apart from the hook's defaults, which the next render would put back.
    if (open) form.reset(variantGroupValues(initialData), { keepDefaultValues: true });
  }, [open, initialData, form]);

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-[600px]">
        <DialogHeader>
          <DialogTitle>{initialData ? "Editar Variante" : "Nuevo Variante"}</DialogTitle>
          <DialogDescription>
            Configura un grupo de opciones que podrán ser seleccionadas al pedir un producto.
          </DialogDescription>
        </DialogHeader>
        <form
          className="grid grid-cols-2 gap-4"
          onSubmit={(event) => {
            event.preventDefault();
            void form.handleSubmit();
          }}
        >
          <form.Field name="name">
            {(field) => (
              <div className="col-span-2 grid gap-2">
                <Label htmlFor="variant-group-name">Nombre de la variante</Label>
                <Input
                  id="variant-group-name"
                  placeholder="Ej. Tamaños, Extras, Salsas"
                  value={field.state.value}
                  onChange={(event) => field.handleChange(event.target.value)}
                />
                <FieldErrorLine errors={field.state.meta.errors} />
              </div>
            )}
          </form.Field>
          <form.Field name="selection_type">
            {(field) => (
              <div className="grid gap-2">
                <Label htmlFor="variant-group-type">Tipo de Selección</Label>
                <Select
                  value={field.state.value}
                  onValueChange={(value) => field.handleChange(value as typeof field.state.value)}
                >
                  <SelectTrigger id="variant-group-type" className="w-full">
                    <SelectValue placeholder="Seleccione un tipo" />
                  </SelectTrigger>
                  <SelectContent>
                    <SelectItem value="single">Única (Un solo valor)</SelectItem>
                    <SelectItem value="multi">Múltiple (Checkbox)</SelectItem>
                  </SelectContent>
                </Select>
              </div>
            )}
          </form.Field>
          <form.Field name="is_required">
            {(field) => (
              <div className="flex items-center gap-2 self-end pb-2">
                <Switch
                  id="variant-group-required"
                  checked={field.state.value}
                  onCheckedChange={field.handleChange}
                />
                <Label htmlFor="variant-group-required">Es Obligatorio</Label>
              </div>
            )}
          </form.Field>
          {selectionCountFields.map(({ name, id, label, floor }) => (
            <form.Field key={name} name={name}>
              {(field) => (
                <div className="grid gap-2">
                  <Label htmlFor={id}>{label}</Label>
                  <MoneyInput
                    id={id}
                    value={field.state.value}
                    onValueChange={field.handleChange}
                    error={selectionCountError(field.state.value, floor)}
                  />
                </div>
              )}
            </form.Field>
          ))}
          <Separator className="col-span-2" />
          <div className="col-span-2 flex items-center justify-between">
            <Label>Opciones</Label>
            <Button
              type="button"
              variant="outline"
              size="sm"
              onClick={() => form.setFieldValue("options", [...options, newVariantOption()])}
            >
              <Plus /> Añadir Opción
            </Button>
          </div>
          <form.Field name="options" mode="array">
            {(field) => (
              <div className="col-span-2 flex flex-col gap-2">
                {field.state.value.map((option, index) => (
                  <div key={option.id ?? `new-${String(index)}`} className="flex items-end gap-2">
                    <div className="grid flex-1 gap-1">
                      <Label htmlFor={`option-name-${String(index)}`}>Nombre de Opción</Label>
                      <Input
                        id={`option-name-${String(index)}`}
                        placeholder="Ej. Grande, Mayonesa..."
                        value={option.name}
                        onChange={(event) =>
                          form.setFieldValue(`options[${index}].name`, event.target.value)
                        }
                      />
                    </div>
                    <div className="grid w-32 gap-1">
                      <Label htmlFor={`option-delta-${String(index)}`}>Precio Extra ($)</Label>
                      <MoneyInput
                        id={`option-delta-${String(index)}`}
                        placeholder="0"
                        value={option.price_delta}
                        onValueChange={(delta) =>
                          form.setFieldValue(`options[${index}].price_delta`, delta)
                        }
                        error={deltaTextError(option.price_delta)}
                      />
                    </div>
                    <Button
                      type="button"
                      variant="ghost"
                      size="icon"
                      aria-label="Quitar opción"
                      disabled={field.state.value.length === 1}
                      onClick={() => field.removeValue(index)}
                    >
                      <Trash2 />
                    </Button>
                  </div>
                ))}
                <FieldErrorLine errors={field.state.meta.errors} />
              </div>
            )}
          </form.Field>
          <DialogFooter className="col-span-2">
            <Button type="button" variant="outline" onClick={() => onOpenChange(false)}>
              Cancelar
            </Button>
            <Button type="submit" disabled={saving || !canSubmit}>
              {saving ? "Guardando..." : initialData ? "Actualizar" : "Crear"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
