// The backend's `SupportedCurrencies`: id 1 is ARS, the default everywhere.
export const DEFAULT_CURRENCY_ID = 1;

export interface SupportedCurrency {
  id: number;
  name: string;
}

const currencyNames = new Intl.DisplayNames("es", { type: "currency", fallback: "code" });

// The Spanish name of a currency code from the platform's locale data with its first letter
// in upper case ("USD" gives "Dólar estadounidense"); the code itself when there is none.
export function currencyDisplayName(code: string): string {
  let name: string | undefined;
  try {
    name = currencyNames.of(code);
  } catch {
    // Not a well-formed currency code.
    return code;
  }
  if (!name) return code;
  return name.charAt(0).toUpperCase() + name.slice(1);
}
