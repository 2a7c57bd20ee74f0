// Money is an integer number of cents everywhere; only the formatter divides by 100.

// Rounds an amount of cents to a whole cent, halves upward. The value is first taken to 15
// significant digits so that binary noise (1.005 × 100 = 100.49999999999999) does not
// decide the rounding of what was typed as an exact half.
export function roundToCents(value: number): number {
  return Math.round(Number(value.toPrecision(15)));
}

const currencyFormats = new Map<number, Intl.NumberFormat>();

// Cents as ARS in the es-AR form ("$ 1.501", with a no-break space after the sign), with
// exactly `fractionDigits` decimals; with the default 0 the amount is rounded to whole pesos.
export function formatCurrency(cents: number, fractionDigits = 0): string {
  let format = currencyFormats.get(fractionDigits);
  if (!format) {
    format = new Intl.NumberFormat("es-AR", {
      style: "currency",
      currency: "ARS",
      minimumFractionDigits: fractionDigits,
      maximumFractionDigits: fractionDigits,
    });
    currencyFormats.set(fractionDigits, format);
  }
  return format.format(cents / 100);
}
