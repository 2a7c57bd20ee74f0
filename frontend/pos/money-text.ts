// "$" and pesos in the es-AR number form, with only the decimals an amount needs, as the
// cart and the product tiles write money.
const pesos = new Intl.NumberFormat("es-AR", { maximumFractionDigits: 2 });

export function pesoText(cents: number): string {
  return `$${pesos.format(cents / 100)}`;
}
