// Every percentage on the back office reads the same way: rounded to one decimal at most,
// in the es-AR form ("12,5", "3").
const percent = new Intl.NumberFormat("es-AR", { maximumFractionDigits: 1 });

export function formatPercent(value: number): string {
  return percent.format(value);
}
