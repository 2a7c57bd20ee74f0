// A money field (or a count typed like one): plain text with the decimal keypad, so the ","
// of an es-AR amount reaches the reading as typed (a number input would drop or reinterpret
// it). The screen reads the text with the shared reading and passes its refusal here as
// `error`, which is shown under the field and marks it invalid until the text reads one way
// only.
import { useId, type ComponentProps, type ReactNode } from "react";
import { Input } from "./input";
import { mergeClassNames } from "./merge-class-names";

export interface MoneyInputProps extends Omit<ComponentProps<"input">, "type" | "onChange"> {
  value: string;
  onValueChange: (text: string) => void;
  error?: string | null;
  // Shows "$" inside the field, before the amount.
  withPesoSign?: boolean;
  // Hides the amount as a password field does (a blind count beside a customer).
  masked?: boolean;
  // Shown inside the field on the right, such as a button.
  end?: ReactNode;
}

export function MoneyInput({
  value,
  onValueChange,
  error,
  withPesoSign = false,
  masked = false,
  end,
  className,
  id,
  ...props
}: MoneyInputProps) {
  const ownId = useId();
  const inputId = id ?? ownId;
  const errorId = `${inputId}-error`;
  return (
    <div className="grid gap-1">
      <div className="relative">
        {withPesoSign && (
          <span className="pointer-events-none absolute top-1/2 left-3 -translate-y-1/2 text-muted-foreground">
            $
          </span>
        )}
        <Input
          {...props}
          id={inputId}
          type={masked ? "password" : "text"}
          inputMode="decimal"
          autoComplete="off"
          value={value}
          onChange={(event) => onValueChange(event.target.value)}
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? errorId : undefined}
          className={mergeClassNames(
            withPesoSign && "pl-7",
            end !== undefined && "pr-10",
            className,
          )}
        />
        {end !== undefined && (
          <span className="absolute top-1/2 right-1 -translate-y-1/2">{end}</span>
        )}
      </div>
      {error && (
        <p id={errorId} role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
    </div>
  );
}
