// Money as the operator types it, read one way only: "," is always the decimal mark; "." groups
// thousands where the text is an es-AR grouping ("1.500", "12.345.678", "1.234,56") and is
// otherwise a decimal point, as a US numeric keypad types it ("12.5", "0.00", "1234.5"). Text
// that still reads more than one way ("1.23.4", "1,234.5") is refused with a reason to show
// beside the field, so an amount is never silently misread as ten or a thousand times another.
// The reading of the digits (readTypedDecimal) is the one every typed number of the system
// goes through; quantities use it too (quantity-input.ts).

export const MoneyInputError = {
  INVALID_CHARACTER: "Solo números, con coma para los decimales",
  SECOND_DECIMAL_SEPARATOR: "Hay más de una coma decimal",
  AMBIGUOUS_POINT: "El número se puede leer de más de una forma: usá la coma para los decimales",
  SIGN_NOT_ALLOWED: "Escribí el número sin signo",
  NEGATIVE_NOT_ALLOWED: "No puede ser negativo",
  TOO_MANY_DECIMALS: "Como máximo dos decimales",
  DECIMALS_NOT_ALLOWED: "Solo pesos enteros, sin decimales",
  TOO_LARGE: "El monto es demasiado grande",
} as const;
export type MoneyInputError = (typeof MoneyInputError)[keyof typeof MoneyInputError];

// `cents` is null for an empty field, so each screen decides whether empty is allowed.
export type MoneyInputResult<Reason extends string = never> =
  { ok: true; cents: number | null } | { ok: false; error: MoneyInputError | Reason };

export interface MoneyInputOptions<
  Reason extends string = never,
> extends TypedDecimalOptions<Reason> {
  // Whole-peso fields refuse a decimal part instead of rounding it away.
  wholePesos?: boolean;
  // Fields that round a third decimal to the nearest cent, halves upward, instead of refusing it.
  roundsToCents?: boolean;
}

// A first group without a leading zero, then groups of exactly three.
const GROUPED_THOUSANDS = /^[1-9]\d{0,2}(\.\d{3})+$/;
const DIGITS = /^\d*$/;
// Beyond this many digits the cents would no longer be exact integers.
const MAX_PESO_DIGITS = 13;

// The digits of a typed number, kept as text so that a caller scales them without float
// noise; `value` is null for an empty text. The fraction drops its trailing zeros, so its
// length is the count of decimals that a field may have to refuse.
export type TypedDecimal = { negative: boolean; whole: string; fraction: string };
export type TypedDecimalResult<Reason extends string = never> =
  { ok: true; value: TypedDecimal | null } | { ok: false; error: MoneyInputError | Reason };

export interface TypedDecimalOptions<Reason extends string = never> {
  // A leading "-" or "+" is read only where the field takes a sign (a cheaper variant, a
  // movement that subtracts).
  signed?: boolean;
  // What a field that names its own reason says of a "-" it refuses ("El precio no puede ser
  // negativo"); others say NEGATIVE_NOT_ALLOWED.
  negativeReason?: Reason;
}

function splitDecimal(unsigned: string): { whole: string; fraction: string } | MoneyInputError {
  const commaParts = unsigned.split(",");
  if (commaParts.length > 2) return MoneyInputError.SECOND_DECIMAL_SEPARATOR;
  if (commaParts.length === 2) {
    const [whole = "", fraction = ""] = commaParts;
    if (!DIGITS.test(fraction)) return MoneyInputError.AMBIGUOUS_POINT;
    if (!DIGITS.test(whole) && !GROUPED_THOUSANDS.test(whole)) {
      return MoneyInputError.AMBIGUOUS_POINT;
    }
    return { whole, fraction };
  }
  if (GROUPED_THOUSANDS.test(unsigned)) return { whole: unsigned, fraction: "" };
  const pointParts = unsigned.split(".");
  if (pointParts.length > 2) return MoneyInputError.AMBIGUOUS_POINT;
  const [whole = "", fraction = ""] = pointParts;
  return { whole, fraction };
}

export function readTypedDecimal<Reason extends string = never>(
  text: string,
  { signed = false, negativeReason }: TypedDecimalOptions<Reason> = {},
): TypedDecimalResult<Reason> {
  const trimmed = text.trim();
  if (trimmed === "") return { ok: true, value: null };
  const sign = /^[+-]/.test(trimmed) ? trimmed.charAt(0) : "";
  const unsigned = trimmed.slice(sign.length);
  if (!/^[\d.,]+$/.test(unsigned)) return { ok: false, error: MoneyInputError.INVALID_CHARACTER };
  if (sign !== "" && !signed) {
    const error =
      sign === "-"
        ? (negativeReason ?? MoneyInputError.NEGATIVE_NOT_ALLOWED)
        : MoneyInputError.SIGN_NOT_ALLOWED;
    return { ok: false, error };
  }
  const split = splitDecimal(unsigned);
  if (typeof split === "string") return { ok: false, error: split };
  if (split.whole === "" && split.fraction === "") {
    return { ok: false, error: MoneyInputError.INVALID_CHARACTER };
  }
  const whole = split.whole.replaceAll(".", "").replace(/^0+(?=\d)/, "");
  const fraction = split.fraction.replace(/0+$/, "");
  return { ok: true, value: { negative: sign === "-", whole, fraction } };
}

function refuse<Reason extends string>(error: MoneyInputError | Reason): MoneyInputResult<Reason> {
  return { ok: false, error };
}

// Typed text → whole cents. Blanks around the text and a leading "$" are allowed; a blank
// inside the number or any other character is not. Decimals beyond the cents are refused
// unless they are zeros or the field rounds them.
export function parseMoneyInput<Reason extends string = never>(
  text: string,
  options: MoneyInputOptions<Reason> = {},
): MoneyInputResult<Reason> {
  const read = readTypedDecimal(text.trim().replace(/^\$\s*/, ""), options);
  if (!read.ok) return refuse(read.error);
  if (read.value === null) return { ok: true, cents: null };
  const { negative, whole, fraction } = read.value;
  if (fraction.length > 0 && options.wholePesos) {
    return refuse(MoneyInputError.DECIMALS_NOT_ALLOWED);
  }
  if (fraction.length > 2 && !options.roundsToCents) {
    return refuse(MoneyInputError.TOO_MANY_DECIMALS);
  }
  if (whole.length > MAX_PESO_DIGITS) return refuse(MoneyInputError.TOO_LARGE);
  const cents = Number(whole || "0") * 100 + Number(fraction.slice(0, 2).padEnd(2, "0"));
  const roundedUp = Number(fraction.charAt(2) || "0") >= 5 ? cents + 1 : cents;
  return { ok: true, cents: negative && roundedUp !== 0 ? -roundedUp : roundedUp };
}

// The text a money field starts with for an amount of cents: "1234,50" for 123450, "12" for
// 1200; cents always show both digits, as every amount on screen does, and read back the same.
export function centsToMoneyInput(cents: number): string {
  const sign = cents < 0 ? "-" : "";
  const pesos = Math.trunc(Math.abs(cents) / 100);
  const rest = Math.abs(cents) % 100;
  if (rest === 0) return `${sign}${String(pesos)}`;
  return `${sign}${String(pesos)},${String(rest).padStart(2, "0")}`;
}
