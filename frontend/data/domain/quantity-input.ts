// Stock quantities as the operator types them, read by the same rules as money fields
// (readTypedDecimal): "," is the decimal separator, "." only groups thousands, and a sign is
// allowed, since a movement may subtract. Null for an empty text or one that cannot be read
// one way only.
import { readTypedDecimal, type TypedDecimal } from "./money-input";

function readQuantity(text: string): TypedDecimal | null {
  const read = readTypedDecimal(text, { signed: true });
  return read.ok ? read.value : null;
}

// Why a typed quantity cannot be read (the money fields' reasons), or null when it can or
// the box is empty.
export function quantityInputError(text: string): string | null {
  const read = readTypedDecimal(text, { signed: true });
  return read.ok ? null : read.error;
}

const signed = (negative: boolean, value: number) => (negative && value !== 0 ? -value : value);

export function parseTypedNumber(text: string): number | null {
  const quantity = readQuantity(text);
  if (!quantity) return null;
  return signed(quantity.negative, Number(`${quantity.whole || "0"}.${quantity.fraction || "0"}`));
}

// The typed quantity times 10^decimals as a whole number ("1,5" kg with 3 decimals is 1500 g),
// worked out on the typed digits and rounded half away from zero, so that "1,0049" kg is
// 1005 g and never 1004.9 or 1004.9999999999999.
export function parseScaledQuantityInput(text: string, decimals: number): number | null {
  const quantity = readQuantity(text);
  if (!quantity) return null;
  const fraction = quantity.fraction.padEnd(decimals + 1, "0");
  const kept = Number(`${quantity.whole}${fraction.slice(0, decimals)}`);
  return signed(quantity.negative, Number(fraction[decimals]) >= 5 ? kept + 1 : kept);
}

// The text a quantity field shows for a value ("1,5"); it reads back to the same value.
export function quantityToInput(value: number): string {
  return String(value).replace(".", ",");
}
