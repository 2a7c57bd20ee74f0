// A money amount typed as text with a decimal keypad, a "$" in front and, while the text cannot
// be read as an amount, the reason under the field (also when the amount is masked).
import type { ComponentProps, ReactNode } from "react";
import { InputGroup, InputGroupAddon, InputGroupInput } from "@/ui/input-group";
import { mergeClassNames } from "@/ui/merge-class-names";
import { readTypedMoney } from "./typed-money";

export interface MoneyFieldProps extends Omit<
  ComponentProps<"input">,
  "value" | "onChange" | "type"
> {
  id: string;
  value: string;
  onValueChange(text: string): void;
  masked?: boolean;
  // Shown inside the field on the right (a button, for instance).
  end?: ReactNode;
  signClassName?: string;
}

export function MoneyField({
  id,
  value,
  onValueChange,
  masked = false,
  end,
  signClassName,
  className,
  ...inputProps
}: MoneyFieldProps) {
  const amount = value.trim() === "" ? null : readTypedMoney(value);
  const error = amount && !amount.ok ? amount.error : null;
  const errorId = `${id}-error`;
  return (
    <div className="grid gap-1.5">
      <InputGroup className={className}>
        <InputGroupAddon className={mergeClassNames(signClassName)}>$</InputGroupAddon>
        <InputGroupInput
          id={id}
          type={masked ? "password" : "text"}
          inputMode="decimal"
          autoComplete="off"
          value={value}
          aria-invalid={error !== null}
          aria-describedby={error ? errorId : undefined}
          onChange={(event) => onValueChange(event.target.value)}
          {...inputProps}
        />
        {end && <InputGroupAddon align="inline-end">{end}</InputGroupAddon>}
      </InputGroup>
      {error && (
        <p id={errorId} role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}
