// A quantity or difference with its sign shown: "+3" above 0, "-2" below, "0" at 0.
export function signedText(value: number): string {
  return value > 0 ? `+${value}` : String(value);
}
