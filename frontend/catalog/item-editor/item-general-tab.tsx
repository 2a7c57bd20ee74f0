// The editor's first tab: picture, kind and unit, category, name, description, prices,
// alternative prices and barcode.
import { useStore } from "@tanstack/react-form";
import { Info, X } from "lucide-react";
import type { BackendClient } from "@/data/client";
import type { ItemCategory, ItemKind } from "@/data/catalog/types";
import { BaseUnit, getUnitLabel, itemKindLabels, ItemKindName } from "@/data/domain";
import { Button } from "@/ui/button";
import { FieldError } from "@/ui/field";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { Separator } from "@/ui/separator";
import { Textarea } from "@/ui/textarea";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/ui/tooltip";
import { isComboKind } from "./item-form";
import { ItemImagePicker } from "./item-image-picker";
import { ItemPriceListsSection } from "./item-price-lists-section";
import { ItemPricingSection } from "./item-pricing-section";
import type { ItemForm } from "./use-item-form";

const OFFERED_KINDS: readonly string[] = [
  ItemKindName.PRODUCT,
  ItemKindName.SERVICE,
  ItemKindName.COMBO,
];
const NO_CATEGORY = "none";

export function getItemKindLabel(name: string): string {
  return Object.hasOwn(itemKindLabels, name)
    ? itemKindLabels[name as keyof typeof itemKindLabels]
    : name;
}

function CreationOnlyLabel({ htmlFor, children }: { htmlFor: string; children: string }) {
  return (
    <div className="flex items-center gap-1">
      <Label htmlFor={htmlFor}>{children}</Label>
      <TooltipProvider>
        <Tooltip>
          <TooltipTrigger type="button" aria-label="Información">
            <Info className="size-3.5 text-muted-foreground" />
          </TooltipTrigger>
          <TooltipContent>Solo son configurables durante la creación</TooltipContent>
        </Tooltip>
      </TooltipProvider>
    </div>
  );
}

export interface ItemGeneralTabProps {
  form: ItemForm;
  client: BackendClient;
  businessId: number;
  isEditing: boolean;
  saving: boolean;
  kinds: readonly ItemKind[];
  categories: readonly ItemCategory[];
  preview: string | null;
  onPictureCropped: (file: File, aspect: number) => void;
  onPictureRemoved: () => void;
  categoryCreation: boolean;
  onCategoryCreationChange: (on: boolean) => void;
  newCategoryName: string;
  onNewCategoryNameChange: (name: string) => void;
}

export function ItemGeneralTab(props: ItemGeneralTabProps) {
  const { form, isEditing, saving, kinds, categories } = props;
  const kindId = useStore(form.store, (state) => state.values.kindId);
  const openPrice = useStore(form.store, (state) => state.values.allow_open_price);
  const isCombo = isComboKind(kinds, kindId);
  const offeredKinds = kinds.filter(
    (kind) => OFFERED_KINDS.includes(kind.name) || kind.id === kindId,
  );

  return (
    <div className="flex flex-col gap-4 py-2">
      <ItemImagePicker
        preview={props.preview}
        disabled={saving}
        onCropped={props.onPictureCropped}
        onRemove={props.onPictureRemoved}
      />

      <div className="grid grid-cols-2 gap-4">
        <div className="grid gap-2">
          <CreationOnlyLabel htmlFor="item-kind">Tipo</CreationOnlyLabel>
          <form.Field name="kindId">
            {(field) => (
              <Select
                value={String(field.state.value)}
                disabled={saving || isEditing}
                onValueChange={(value) => {
                  field.handleChange(Number(value));
                  if (isComboKind(kinds, Number(value))) form.setFieldValue("categoryId", null);
                }}
              >
                <SelectTrigger id="item-kind" className="w-full">
                  <SelectValue placeholder="Seleccionar tipo" />
                </SelectTrigger>
                <SelectContent>
                  {offeredKinds.map((kind) => (
                    <SelectItem key={kind.id} value={String(kind.id)}>
                      {getItemKindLabel(kind.name)}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            )}
          </form.Field>
        </div>
        <div className="grid gap-2">
          <CreationOnlyLabel htmlFor="item-unit">Unidad Base</CreationOnlyLabel>
          <form.Field name="base_unit">
            {(field) => (
              <Select
                value={field.state.value || BaseUnit.UNIT}
                disabled={saving || isEditing || openPrice}
                onValueChange={(value) => field.handleChange(value as BaseUnit)}
              >
                <SelectTrigger id="item-unit" className="w-full">
                  <SelectValue placeholder="Seleccionar unidad" />
                </SelectTrigger>
                <SelectContent>
                  {Object.values(BaseUnit).map((unit) => (
                    <SelectItem key={unit} value={unit}>
                      {getUnitLabel(unit)}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            )}
          </form.Field>
        </div>
      </div>

      {!isCombo && (
        <div className="grid gap-2">
          <Label htmlFor="item-category">Categoría</Label>
          {props.categoryCreation ? (
            <div className="flex gap-2">
              <Input
                id="item-category"
                placeholder="Nombre de la nueva categoría"
                value={props.newCategoryName}
                onChange={(event) => props.onNewCategoryNameChange(event.target.value)}
              />
              <Button
                type="button"
                variant="ghost"
                size="icon"
                aria-label="Cancelar nueva categoría"
                onClick={() => props.onCategoryCreationChange(false)}
              >
                <X />
              </Button>
            </div>
          ) : (
            <div className="flex gap-2">
              <form.Field name="categoryId">
                {(field) => (
                  <Select
                    value={field.state.value === null ? NO_CATEGORY : String(field.state.value)}
                    onValueChange={(value) =>
                      field.handleChange(value === NO_CATEGORY ? null : Number(value))
                    }
                  >
                    <SelectTrigger id="item-category" className="w-full">
                      <SelectValue />
                    </SelectTrigger>
                    <SelectContent>
                      <SelectItem value={NO_CATEGORY}>-- Seleccionar --</SelectItem>
                      {categories.map((category) => (
                        <SelectItem key={category.id} value={String(category.id)}>
                          {category.name}
                        </SelectItem>
                      ))}
                    </SelectContent>
                  </Select>
                )}
              </form.Field>
              <Button
                type="button"
                variant="outline"
                onClick={() => props.onCategoryCreationChange(true)}
              >
                + Nueva
              </Button>
            </div>
          )}
        </div>
      )}

      <form.Field name="name">
        {(field) => (
          <div className="grid gap-2">
            <Label htmlFor="item-name">Nombre</Label>
            <Input
              id="item-name"
              required
              placeholder="Ej: Alfajor Jorgito"
              value={field.state.value}
              onChange={(event) => field.handleChange(event.target.value)}
              onBlur={field.handleBlur}
            />
            <FieldError errors={field.state.meta.errors} />
          </div>
        )}
      </form.Field>

      <form.Field name="description">
        {(field) => (
          <div className="grid gap-2">
            <Label htmlFor="item-description">Descripción</Label>
            <Textarea
              id="item-description"
              placeholder="Breve detalle..."
              value={field.state.value ?? ""}
              onChange={(event) => field.handleChange(event.target.value)}
            />
          </div>
        )}
      </form.Field>

      <Separator />
      <ItemPricingSection form={form} isEditing={isEditing} saving={saving} />
      <ItemPriceListsSection
        form={form}
        businessId={props.businessId}
        client={props.client}
        saving={saving}
      />
      <Separator />

      <form.Field name="barcode">
        {(field) => (
          <div className="grid gap-2">
            <Label htmlFor="item-barcode">Código de Barras</Label>
            <Input
              id="item-barcode"
              placeholder="Ej: 7791234567890"
              value={field.state.value ?? ""}
              onChange={(event) => field.handleChange(event.target.value || null)}
            />
          </div>
        )}
      </form.Field>
    </div>
  );
}
