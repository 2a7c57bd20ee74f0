// The shared variant group's form: the typed texts of the price deltas and selection counts,
// read by the shared reading and turned into the group input (cents) on saving.
import { z } from "zod/mini";
import type { VariantGroupInput, VariantGroupWithOptions } from "@/data/catalog/types";
import { centsToMoneyInput, parseMoneyInput, readTypedNumber, SelectionType } from "@/data/domain";

// A price delta may be negative: a smaller size costs less.
const DELTA = { signed: true } as const;

// The cents of a delta text the schema accepted; an empty box is 0.
export function typedDeltaCents(text: string): number {
  const read = parseMoneyInput(text, DELTA);
  return read.ok ? (read.cents ?? 0) : 0;
}

// Why a typed delta cannot be saved, or null while it reads one way only.
export function deltaTextError(text: string): string | null {
  const read = parseMoneyInput(text, DELTA);
  return read.ok ? null : read.error;
}

const deltaText = z.string().check(
  z.superRefine((text, context) => {
    const error = deltaTextError(text);
    if (error) context.addIssue({ code: "custom", message: error });
  }),
);

// A group's options: at least one, each with a name. The shared group (deltas as typed) and
// the item's own exclusive groups (deltas in cents, read by their editor) word the two
// problems differently.
export function variantOptionsSchema<Delta extends z.ZodMiniType>(
  delta: Delta,
  nameRequired: string,
  noOptions: string,
) {
  return z
    .array(
      z.object({
        id: z.optional(z.number()),
        name: z.string().check(z.minLength(1, nameRequired)),
        price_delta: delta,
      }),
    )
    .check(z.minLength(1, noOptions));
}

// A count of choices as typed: a whole number from the floor up; an empty box is the floor.
export function selectionCountError(text: string, floor: number): string | null {
  const read = readTypedNumber(text);
  if (!read.ok) return read.error;
  if (read.value !== null && (!Number.isInteger(read.value) || read.value < floor)) {
    return `Debe ser un número entero desde ${String(floor)}`;
  }
  return null;
}

function typedSelectionCount(text: string, floor: number): number {
  const read = readTypedNumber(text);
  return read.ok && read.value !== null ? read.value : floor;
}

const countText = (floor: number) =>
  z.string().check(
    z.superRefine((text, context) => {
      const error = selectionCountError(text, floor);
      if (error) context.addIssue({ code: "custom", message: error });
    }),
  );

export const MIN_SELECTIONS_FLOOR = 0;
export const MAX_SELECTIONS_FLOOR = 1;

export const variantGroupSchema = z.object({
  name: z.string().check(z.minLength(1, "El nombre del grupo es requerido")),
  selection_type: z.enum(SelectionType),
  min_selections: countText(MIN_SELECTIONS_FLOOR),
  max_selections: countText(MAX_SELECTIONS_FLOOR),
  is_required: z.boolean(),
  affects_price: z.boolean(),
  options: variantOptionsSchema(
    deltaText,
    "El nombre es requerido",
    "Debe agregar al menos una opción",
  ),
});

export type VariantGroupFormValues = z.infer<typeof variantGroupSchema>;

const emptyOption = () => ({ name: "", price_delta: "0" });

export const variantGroupDefaults: VariantGroupFormValues = {
  name: "",
  selection_type: "single",
  min_selections: "1",
  max_selections: "1",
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
    min_selections: String(group.min_selections),
    max_selections: String(group.max_selections),
    is_required: group.is_required,
    affects_price: group.affects_price,
    options:
      group.options.length > 0
        ? group.options.map((option) => ({
            id: option.id,
            name: option.name,
            price_delta: centsToMoneyInput(option.price_delta),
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
    min_selections: typedSelectionCount(values.min_selections, MIN_SELECTIONS_FLOOR),
    max_selections: typedSelectionCount(values.max_selections, MAX_SELECTIONS_FLOOR),
    options: values.options.map((option) => ({
      ...option,
      price_delta: typedDeltaCents(option.price_delta),
    })),
  };
}
