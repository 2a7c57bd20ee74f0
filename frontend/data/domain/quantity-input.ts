// Quantities and other plain numbers as the operator types them (stock, counts, percentages),
// read by the same rules as money fields (readTypedDecimal). A sign is read only where the
// field takes one (a stock movement may subtract); a count or an expected quantity never does.
import {
  type MoneyInputError,
  readTypedDecimal,
  type TypedDecimal,
  type TypedDecimalOptions,
} from "./money-input";
import { BaseUnit } from "./units";

// A number is kept as a double, which holds a decimal number of up to 15 significant digits
// exactly: one with more would be kept, and sent, as another (99999999999999999 as 1e17).
// Money stops earlier, at 13 peso digits and the cents.
const MAX_EXACT_DIGITS = 15;

export const TypedNumberError = {
  TOO_LONG: "Número demasiado largo: no se puede guardar con exactitud",
} as const;
export type TypedNumberError = (typeof TypedNumberError)[keyof typeof TypedNumberError];

// Whether the digits of a number (its whole and fraction parts as typed) are kept exactly.
const keptExactly = (digits: string) => digits.replace(/^0+/, "").length <= MAX_EXACT_DIGITS;

// Why a quantity of an item is refused beyond the reading of its digits.
export const ItemQuantityError = {
  WHOLE_UNITS: "Solo cantidades enteras para artículos por unidad",
  WHOLE_GRAMS: "Solo gramos enteros (para fracciones, usá kg)",
  WHOLE_MILLILITRES: "Solo mililitros enteros",
  THOUSANDTHS: "Como máximo tres decimales",
} as const;
export type ItemQuantityError = (typeof ItemQuantityError)[keyof typeof ItemQuantityError];

export type TypedNumberResult<Reason extends string = never> =
  | { ok: true; value: number | null }
  | { ok: false; error: MoneyInputError | TypedNumberError | Reason };
export type ItemQuantityResult = TypedNumberResult<ItemQuantityError>;

const signed = (negative: boolean, value: number) => (negative && value !== 0 ? -value : value);

const numberOf = ({ negative, whole, fraction }: TypedDecimal) =>
  signed(negative, Number(`${whole || "0"}.${fraction || "0"}`));

// The typed number, null for an empty box, or the reason it cannot be read one way only or
// kept exactly.
export function readTypedNumber<Reason extends string = never>(
  text: string,
  options: TypedDecimalOptions<Reason> = {},
): TypedNumberResult<Reason> {
  const read = readTypedDecimal(text, options);
  if (!read.ok) return read;
  if (read.value === null) return { ok: true, value: null };
  if (!keptExactly(read.value.whole + read.value.fraction)) {
    return { ok: false, error: TypedNumberError.TOO_LONG };
  }
  return { ok: true, value: numberOf(read.value) };
}

// Why a typed quantity cannot be read, or null when it can or the box is empty.
export function quantityInputError(
  text: string,
  options: TypedDecimalOptions<string> = {},
): string | null {
  const read = readTypedNumber(text, options);
  return read.ok ? null : read.error;
}

// The typed number; null for an empty box or one that cannot be read.
export function parseTypedNumber(text: string, options: TypedDecimalOptions = {}): number | null {
  const read = readTypedNumber(text, options);
  return read.ok ? read.value : null;
}

export interface ItemQuantityOptions extends TypedDecimalOptions {
  // Typed in kilograms or litres rather than the grams or millilitres the item is kept in.
  inThousands?: boolean;
}

// Pieces, grams and millilitres are kept whole, so a fraction of one is refused rather than
// rounded away; metres (and units the system does not know) take any decimals.
function wholeQuantityError(baseUnit: string | null | undefined): ItemQuantityError | null {
  switch (baseUnit ?? BaseUnit.UNIT) {
    case BaseUnit.UNIT:
      return ItemQuantityError.WHOLE_UNITS;
    case BaseUnit.GRAM:
      return ItemQuantityError.WHOLE_GRAMS;
    case BaseUnit.LITER:
      return ItemQuantityError.WHOLE_MILLILITRES;
    default:
      return null;
  }
}

// A typed quantity of an item, in the unit the item is kept in; null for an empty box. A
// quantity typed in kilograms or litres keeps up to three decimals and becomes whole grams or
// millilitres, worked out on the typed digits ("1,005" kg is 1005 g, never 1004.9999999999999).
export function readItemQuantity(
  text: string,
  baseUnit: string | null | undefined,
  { inThousands = false, ...options }: ItemQuantityOptions = {},
): ItemQuantityResult {
  const read = readTypedDecimal<never>(text, options);
  if (!read.ok) return read;
  if (read.value === null) return { ok: true, value: null };
  const { negative, whole, fraction } = read.value;
  if (inThousands) {
    if (fraction.length > 3) return { ok: false, error: ItemQuantityError.THOUSANDTHS };
    // What is kept is the grams or millilitres, three digits longer than the typed number.
    const thousandths = `${whole}${fraction.padEnd(3, "0")}`;
    if (!keptExactly(thousandths)) return { ok: false, error: TypedNumberError.TOO_LONG };
    return { ok: true, value: signed(negative, Number(thousandths)) };
  }
  const wholeOnly = wholeQuantityError(baseUnit);
  if (wholeOnly && fraction.length > 0) return { ok: false, error: wholeOnly };
  if (!keptExactly(whole + fraction)) return { ok: false, error: TypedNumberError.TOO_LONG };
  return { ok: true, value: numberOf(read.value) };
}

// The text a quantity field shows for a value ("1,5"); it reads back to the same value.
export function quantityToInput(value: number): string {
  return String(value).replace(".", ",");
}
