// Plain figures as a shop in Argentina reads them: counts grouped by thousands ("1.234") and
// one-decimal figures with the decimal comma ("33,3").
const count = new Intl.NumberFormat("es-AR", { maximumFractionDigits: 0 });
const oneDecimal = new Intl.NumberFormat("es-AR", {
  minimumFractionDigits: 1,
  maximumFractionDigits: 1,
});

export function formatCount(value: number): string {
  return count.format(value);
}

export function formatOneDecimal(value: number): string {
  return oneDecimal.format(value);
}
