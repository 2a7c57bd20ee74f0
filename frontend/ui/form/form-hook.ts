// The application's form hook. `useAppForm` makes a form (default values, schema validators
// run on change and/or submit, a submit handler) whose `AppField` hands its render function
// the field with the registered field components attached; `withForm` makes a form section
// that receives the form from its parent. Screens pass values and handlers to the field
// components themselves.
import { createFormHook, createFormHookContexts } from "@tanstack/react-form";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { InputGroupInput } from "@/ui/input-group";
import { Textarea } from "@/ui/textarea";

export const { fieldContext, formContext } = createFormHookContexts();

export const { useAppForm, withForm } = createFormHook({
  fieldContext,
  formContext,
  fieldComponents: { Input, Textarea, InputGroupInput },
  formComponents: { Button },
});
