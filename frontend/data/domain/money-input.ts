// Money as the operator types it, read strictly: "," is the decimal separator and "." only
// groups thousands, and only where no other reading is possible ("1.234" or "1.234,50", never
// "12.5"). Whatever cannot be read one way only is refused with a reason to show beside the
// field, so an amount is never silently misread as ten or a hundred times another.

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

// Typed text → whole cents. Blanks around the text and a leading "$" are allowed; a blank
// inside the number, a sign or any other character is not.
export function parseMoneyInput(text: string, options: MoneyInputOptions = {}): MoneyInputResult {
  const trimmed = text.trim().replace(/^\$\s*/, "");
  if (trimmed === "") return { ok: true, cents: null };
  if (!/^[\d.,]+$/.test(trimmed)) return refuse(MoneyInputError.INVALID_CHARACTER);

  const parts = trimmed.split(",");
  if (parts.length > 2) return refuse(MoneyInputError.SECOND_DECIMAL_SEPARATOR);
  const [wholeText = "", decimalText = ""] = parts;
  if (decimalText.includes(".")) return refuse(MoneyInputError.AMBIGUOUS_POINT);
  if (!PLAIN_DIGITS.test(wholeText) && !GROUPED_THOUSANDS.test(wholeText)) {
    return refuse(MoneyInputError.AMBIGUOUS_POINT);
  }
  if (wholeText === "" && decimalText === "") return refuse(MoneyInputError.INVALID_CHARACTER);
  if (decimalText.length > 0 && options.wholePesos) {
    return refuse(MoneyInputError.DECIMALS_NOT_ALLOWED);
  }
  if (decimalText.length > 2) return refuse(MoneyInputError.TOO_MANY_DECIMALS);

  const pesoDigits = wholeText.replaceAll(".", "").replace(/^0+(?=\d)/, "");
  if (pesoDigits.length > MAX_PESO_DIGITS) return refuse(MoneyInputError.TOO_LARGE);
  const pesos = pesoDigits === "" ? 0 : Number(pesoDigits);
  const cents = Number(decimalText.padEnd(2, "0"));
  return { ok: true, cents: pesos * 100 + cents };
}

// The text a money field starts with for an amount of cents: "1234,5" for 123450, "12" for
// 1200; it reads back to the same cents.
export function centsToMoneyInput(cents: number): string {
  const pesos = Math.trunc(cents / 100);
  const rest = Math.abs(cents % 100);
  if (rest === 0) return String(pesos);
  return `${String(pesos)},${String(rest).padStart(2, "0").replace(/0$/, "")}`;
}
