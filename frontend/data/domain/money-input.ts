// Money as the operator types it, read strictly: "," is the decimal separator and "." only
// groups thousands, and only where no other reading is possible ("1.234" or "1.234,50", never
// "12.5"). Whatever cannot be read one way only is refused with a reason to show beside the
// field, so an amount is never silently misread as ten or a hundred times another. The
// reading of the digits (readTypedDecimal) is the one every typed number of the system goes
// through; stock quantities use it too (quantity-input.ts).

export const MoneyInputError = {
  INVALID_CHARACTER: "Solo números, con coma para los decimales",
  SECOND_DECIMAL_SEPARATOR: "Hay más de una coma decimal",
  AMBIGUOUS_POINT: "Usá la coma para los decimales (el punto solo separa miles)",
  TOO_MANY_DECIMALS: "Como máximo dos decimales",
  DECIMALS_NOT_ALLOWED: "Solo pesos enteros, sin decimales",
  TOO_LARGE: "El monto es demasiado grande",
} as const;
export type MoneyInputError = (typeof MoneyInputError)[keyof typeof MoneyInputError];

// `cents` is null for an empty field, so each screen decides whether empty is allowed.
export type MoneyInputResult =
  { ok: true; cents: number | null } | { ok: false; error: MoneyInputError };

export interface MoneyInputOptions {
  // Whole-peso fields refuse a decimal part instead of rounding it away.
  wholePesos?: boolean;
}

const GROUPED_THOUSANDS = /^\d{1,3}(\.\d{3})+$/;
const PLAIN_DIGITS = /^\d*$/;
// Beyond this many digits the cents would no longer be exact integers.
const MAX_PESO_DIGITS = 13;

function refuse(error: MoneyInputError): MoneyInputResult {
  return { ok: false, error };
}

// The digits of a number typed the way every number field of the system is typed: ","
// is the decimal separator and "." only groups thousands where no other reading is possible.
// The digits are kept as text so that a caller scales them without float noise. A leading
// sign is read only where the field takes one (`signed`); `value` is null for an empty text.
export type TypedDecimal = { negative: boolean; whole: string; fraction: string };
export type TypedDecimalResult =
  | { ok: true; value: TypedDecimal | null }
  | {
      ok: false;
      error:
        | typeof MoneyInputError.INVALID_CHARACTER
        | typeof MoneyInputError.SECOND_DECIMAL_SEPARATOR
        | typeof MoneyInputError.AMBIGUOUS_POINT;
    };

export function readTypedDecimal(text: string, { signed = false } = {}): TypedDecimalResult {
  const trimmed = text.trim();
  if (trimmed === "") return { ok: true, value: null };
  const sign = signed && /^[+-]/.test(trimmed) ? trimmed.charAt(0) : "";
  const unsigned = trimmed.slice(sign.length);
  if (!/^[\d.,]+$/.test(unsigned)) return { ok: false, error: MoneyInputError.INVALID_CHARACTER };

  const parts = unsigned.split(",");
  if (parts.length > 2) return { ok: false, error: MoneyInputError.SECOND_DECIMAL_SEPARATOR };
  const [wholeText = "", fraction = ""] = parts;
  if (fraction.includes(".")) return { ok: false, error: MoneyInputError.AMBIGUOUS_POINT };
  if (!PLAIN_DIGITS.test(wholeText) && !GROUPED_THOUSANDS.test(wholeText)) {
    return { ok: false, error: MoneyInputError.AMBIGUOUS_POINT };
  }
  if (wholeText === "" && fraction === "") {
    return { ok: false, error: MoneyInputError.INVALID_CHARACTER };
  }
  const whole = wholeText.replaceAll(".", "").replace(/^0+(?=\d)/, "");
  return { ok: true, value: { negative: sign === "-", whole, fraction } };
}

// Typed text → whole cents. Blanks around the text and a leading "$" are allowed; a blank
// inside the number, a sign or any other character is not.
export function parseMoneyInput(text: string, options: MoneyInputOptions = {}): MoneyInputResult {
  const read = readTypedDecimal(text.trim().replace(/^\$\s*/, ""));
  if (!read.ok) return refuse(read.error);
  if (read.value === null) return { ok: true, cents: null };
  const { whole, fraction } = read.value;
  if (fraction.length > 0 && options.wholePesos) {
    return refuse(MoneyInputError.DECIMALS_NOT_ALLOWED);
  }
  if (fraction.length > 2) return refuse(MoneyInputError.TOO_MANY_DECIMALS);
  if (whole.length > MAX_PESO_DIGITS) return refuse(MoneyInputError.TOO_LARGE);
  const pesos = whole === "" ? 0 : Number(whole);
  return { ok: true, cents: pesos * 100 + Number(fraction.padEnd(2, "0")) };
}

// The text a money field starts with for an amount of cents: "1234,5" for 123450, "12" for
// 1200; it reads back to the same cents.
export function centsToMoneyInput(cents: number): string {
  const pesos = Math.trunc(cents / 100);
  const rest = Math.abs(cents % 100);
  if (rest === 0) return String(pesos);
  return `${String(pesos)},${String(rest).padStart(2, "0").replace(/0$/, "")}`;
}
