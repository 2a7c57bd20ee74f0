// A number box that keeps what is typed: "0,5" or "-5" stay on screen while the number they
// stand for goes to the form. `normalize` turns what was typed into the stored number (by
// default anything that is not a number yet counts as 0); a value set from outside replaces
// the text.
import { useState, type ComponentProps } from "react";
import { parseTypedNumber } from "@/data/domain";
import { Input } from "@/ui/input";

export interface TypedNumberInputProps extends Omit<
  ComponentProps<"input">,
  "type" | "value" | "onChange"
> {
  value: number;
  onValueChange: (value: number) => void;
  normalize?: (typed: number | null) => number;
  // The text shown for a value set from outside (an empty box for 0, say).
  format?: (value: number) => string;
}

const orZero = (typed: number | null) => typed ?? 0;
const plain = (value: number) => String(value).replace(".", ",");

export function TypedNumberInput({
  value,
  onValueChange,
  normalize = orZero,
  format = plain,
  ...props
}: TypedNumberInputProps) {
  const [text, setText] = useState(() => format(value));
  const [reported, setReported] = useState(value);
  const [shownValue, setShownValue] = useState(value);
  if (value !== shownValue) {
    setShownValue(value);
    if (value !== reported) setText(format(value));
  }
  return (
    <Input
      {...props}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      value={text}
      onChange={(event) => {
        const typed = event.target.value;
        setText(typed);
        const next = normalize(parseTypedNumber(typed));
        setReported(next);
        onValueChange(next);
      }}
    />
  );
}
