// Numbers typed into text fields. The first "," is the decimal point ("12,5" is 12.5); a
// point is accepted as well. The text must be one plain decimal number: an optional sign,
// digits and at most one decimal separator, nothing else ("1e3", "0x10", "12abc" and
// "1,2,3" are not numbers).
//
// Values that are kept as whole numbers of a smaller unit (cents of a peso, grams of a
// kilogram) are scaled on the typed digits themselves, so that "1,0049" kg is 1005 g and
// "1,005" pesos is 101 cents, with no binary noise from a multiplication of floats.

const DECIMAL_TEXT = /^([+-]?)(\d*)(?:\.(\d*))?$/;

interface TypedDecimal {
  negative: boolean;
  whole: string;
  fraction: string;
}

function readDecimal(text: string): TypedDecimal | null {
  const match = DECIMAL_TEXT.exec(text.trim().replace(",", "."));
  if (!match) return null;
  const [, sign = "", whole = "", fraction = ""] = match;
  if (whole === "" && fraction === "") return null;
  return { negative: sign === "-", whole, fraction };
}

// The typed number, or null when the text is empty or not a number.
export function parseTypedNumber(text: string): number | null {
  const decimal = readDecimal(text);
  if (!decimal) return null;
  const value = Number(`${decimal.whole || "0"}.${decimal.fraction || "0"}`);
  return decimal.negative && value !== 0 ? -value : value;
}

// The typed number times 10^decimals as a whole number, rounded half away from zero on the
// typed digits ("1,5" with 3 decimals is 1500); null when the text is empty or not a number.
export function parseTypedScaled(text: string, decimals: number): number | null {
  const decimal = readDecimal(text);
  if (!decimal) return null;
  const fraction = decimal.fraction.padEnd(decimals + 1, "0");
  const kept = Number(`${decimal.whole}${fraction.slice(0, decimals)}`);
  const rounded = Number(fraction[decimals]) >= 5 ? kept + 1 : kept;
  return decimal.negative && rounded !== 0 ? -rounded : rounded;
}

// A number as text in the form the fields take back ("1,5"), with no grouping.
export function formatTypedNumber(value: number): string {
  return String(value).replace(".", ",");
}
