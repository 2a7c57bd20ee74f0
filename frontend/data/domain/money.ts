// Money is an integer number of cents everywhere; only the formatters divide by 100.

// Rounds an amount of cents to a whole cent, halves upward. The value is first taken to 15
// significant digits so that binary noise (1.005 × 100 = 100.49999999999999) does not
// decide the rounding of what was typed as an exact half.
export function roundToCents(value: number): number {
  return Math.round(Number(value.toPrecision(15)));
}

// An amount shows no decimals when it is whole pesos and both decimals when it has cents:
// "$ 1.500", "$ 10.921,10", never "$ 10.921,1", and never a rounded peso that hides the cents
// a payment is short of.
function fractionDigitsOf(cents: number): number {
  return Math.round(cents) % 100 === 0 ? 0 : 2;
}

// Pesos ready to format: a figure that shows as zero carries no sign ("$ 0", never "-$ 0").
function shownPesos(cents: number, fractionDigits: number): number {
  const pesos = cents / 100;
  return Math.abs(pesos) < 0.5 * 10 ** -fractionDigits ? 0 : pesos;
}

const formats = new Map<string, Intl.NumberFormat>();

function moneyFormat(style: "currency" | "decimal", fractionDigits: number): Intl.NumberFormat {
  const name = `${style}-${String(fractionDigits)}`;
  let format = formats.get(name);
  if (!format) {
    format = new Intl.NumberFormat("es-AR", {
      style,
      currency: "ARS",
      minimumFractionDigits: fractionDigits,
      maximumFractionDigits: fractionDigits,
    });
    formats.set(name, format);
  }
  return format;
}

// Cents as ARS in the es-AR form ("$ 1.501", with a no-break space after the sign). Without
// `fractionDigits` whole pesos show no decimals and an amount with cents shows two; with it,
// exactly that many (receipts ask for 2, chart axes for 0).
export function formatCurrency(
  cents: number,
  fractionDigits: number = fractionDigitsOf(cents),
): string {
  return moneyFormat("currency", fractionDigits).format(shownPesos(cents, fractionDigits));
}

// "$" and the amount with nothing between them, as the sales screen writes money ("$1.500",
// "$10.921,10", "-$150"), with the decimals of formatCurrency.
export function formatPesos(cents: number): string {
  const fractionDigits = fractionDigitsOf(cents);
  const pesos = shownPesos(cents, fractionDigits);
  return `${pesos < 0 ? "-" : ""}$${moneyFormat("decimal", fractionDigits).format(Math.abs(pesos))}`;
}
