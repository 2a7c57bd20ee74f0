import { revalidateLogic } from "@tanstack/react-form";
import { useAppForm } from "@/ui/form/form-hook";
import { itemFormDefaults, itemFormSchema, type ItemFormValues } from "./item-form";

// Validated on submit, and after the first attempt on every change.
export function useItemForm(onSubmit: (values: ItemFormValues) => Promise<void>) {
  return useAppForm({
    defaultValues: itemFormDefaults,
    validationLogic: revalidateLogic(),
    validators: { onDynamic: itemFormSchema },
    onSubmit: ({ value }) => onSubmit(value),
  });
}

export type ItemForm = ReturnType<typeof useItemForm>;
