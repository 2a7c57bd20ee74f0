import { revalidateLogic } from "@tanstack/react-form";
import { useAppForm } from "@/ui/form/form-hook";
import { itemFormDefaults, itemFormSchema, type ItemFormValues } from "./item-form";

// Where a save that failed part-way puts the ids of the records it had already created, so
// that the retry updates them instead of creating them again.
export interface CreatedIds {
  category(id: number): void;
  group(index: number, id: number): void;
}

// Validated on submit, and after the first attempt on every change.
export function useItemForm(
  onSubmit: (values: ItemFormValues, created: CreatedIds) => Promise<void>,
) {
  return useAppForm({
    defaultValues: itemFormDefaults,
    validationLogic: revalidateLogic(),
    validators: { onDynamic: itemFormSchema },
    onSubmit: ({ value, formApi }) =>
      onSubmit(value, {
        category: (id) => formApi.setFieldValue("categoryId", id),
        group: (index, id) =>
          formApi.setFieldValue("customModifiers", (groups) =>
            groups.map((group, at) => (at === index ? { ...group, id } : group)),
          ),
      }),
  });
}

export type ItemForm = ReturnType<typeof useItemForm>;
