// Quantities and other plain numbers as the operator types them (stock, counts, percentages),
// read by the same rules as money fields (readTypedDecimal). A sign is read only where the
// field takes one (a stock movement may subtract); a count or an expected quantity never does.
import {
  type MoneyInputError,
  readTypedDecimal,
  type TypedDecimal,
  type TypedDecimalOptions,
} from "./money-input";

export type TypedNumberResult =
  { ok: true; value: number | null } | { ok: false; error: MoneyInputError };

const signed = (negative: boolean, value: number) => (negative && value !== 0 ? -value : value);

const numberOf = ({ negative, whole, fraction }: TypedDecimal) =>
  signed(negative, Number(`${whole || "0"}.${fraction || "0"}`));

// The typed number, null for an empty box, or the reason it cannot be read one way only.
export function readTypedNumber(
  text: string,
  options: TypedDecimalOptions = {},
): TypedNumberResult {
  const read = readTypedDecimal(text, options);
  if (!read.ok) return read;
  return { ok: true, value: read.value && numberOf(read.value) };
}

// Why a typed quantity cannot be read, or null when it can or the box is empty.
export function quantityInputError(text: string, options: TypedDecimalOptions = {}): string | null {
  const read = readTypedDecimal(text, options);
  return read.ok ? null : read.error;
}

// The typed number; null for an empty box or one that cannot be read.
export function parseTypedNumber(text: string, options: TypedDecimalOptions = {}): number | null {
  const read = readTypedNumber(text, options);
  return read.ok ? read.value : null;
}

// The typed quantity times 10^decimals as a whole number ("1,5" kg with 3 decimals is 1500 g),
// worked out on the typed digits and rounded half away from zero, so that "1,0049" kg is
// 1005 g and never 1004.9 or 1004.9999999999999.
export function parseScaledQuantityInput(
  text: string,
  decimals: number,
  options: TypedDecimalOptions = {},
): number | null {
  const read = readTypedDecimal(text, options);
  if (!read.ok || !read.value) return null;
  const { negative, whole, fraction } = read.value;
  const padded = fraction.padEnd(decimals + 1, "0");
  const kept = Number(`${whole}${padded.slice(0, decimals)}`);
  return signed(negative, Number(padded[decimals]) >= 5 ? kept + 1 : kept);
}

// The text a quantity field shows for a value ("1,5"); it reads back to the same value.
export function quantityToInput(value: number): string {
  return String(value).replace(".", ",");
}
