// The shared variant group's form: values in pesos as typed, turned into the group input
// (cents) on saving.
import { z } from "zod/mini";
import type { VariantGroupInput, VariantGroupWithOptions } from "@/data/catalog/types";
import { pesosToCents, SelectionType } from "@/data/domain";

// A group's options as typed (price deltas in pesos): at least one, each with a name. The shared
// group and the item's own exclusive groups word the two problems differently.
export function variantOptionsSchema(nameRequired: string, noOptions: string) {
  return z
    .array(
      z.object({
        id: z.optional(z.number()),
        name: z.string().check(z.minLength(1, nameRequired)),
        price_delta: z.number(),
      }),
    )
    .check(z.minLength(1, noOptions));
}

export const variantGroupSchema = z.object({
  name: z.string().check(z.minLength(1, "El nombre del grupo es requerido")),
  selection_type: z.enum(SelectionType),
  min_selections: z.number().check(z.gte(0)),
  max_selections: z.number().check(z.gte(1)),
  is_required: z.boolean(),
  affects_price: z.boolean(),
  options: variantOptionsSchema("El nombre es requerido", "Debe agregar al menos una opción"),
});

export type VariantGroupFormValues = z.infer<typeof variantGroupSchema>;

const emptyOption = () => ({ name: "", price_delta: 0 });

export const variantGroupDefaults: VariantGroupFormValues = {
  name: "",
  selection_type: "single",
  min_selections: 1,
  max_selections: 1,
  is_required: true,
  affects_price: true,
  options: [emptyOption()],
};

export function newVariantOption() {
  return emptyOption();
}

export function variantGroupValues(group: VariantGroupWithOptions | null): VariantGroupFormValues {
  if (!group) return variantGroupDefaults;
  return {
    name: group.name,
    selection_type: group.selection_type,
    min_selections: group.min_selections,
    max_selections: group.max_selections,
    is_required: group.is_required,
    affects_price: group.affects_price,
    options:
      group.options.length > 0
        ? group.options.map((option) => ({
            id: option.id,
            name: option.name,
            price_delta: option.price_delta / 100,
          }))
        : [emptyOption()],
  };
}

export function variantGroupInput(
  values: VariantGroupFormValues,
  businessId: number,
): VariantGroupInput {
  return {
    ...values,
    business_id: businessId,
    options: values.options.map((option) => ({
      ...option,
      price_delta: pesosToCents(option.price_delta),
    })),
  };
}

// The count of choices a box holds: a whole number, the floor when nothing is typed.
export const wholeOr = (floor: number) => (typed: number | null) =>
  typed === null ? floor : Math.trunc(typed);
