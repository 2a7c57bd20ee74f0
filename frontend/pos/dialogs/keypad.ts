// The weight keypad's units, presets and entry rules.
import type { BaseUnit } from "@/data/domain";

export interface KeypadUnits {
  small: string;
  large: string;
  presets: { label: string; quantity: number }[];
}

const fractionPresets = (large: string) => [
  { label: "1/4", quantity: 250 },
  { label: "1/2", quantity: 500 },
  { label: "3/4", quantity: 750 },
  { label: `1 ${large}`, quantity: 1000 },
];

// METER items are priced per metre and held in whole metres by the rest of the system, so
// their keypad takes metres: a centimetre entry would be charged a hundred times over.
export function keypadUnits(unit: BaseUnit | null | undefined): KeypadUnits {
  if (unit === "GRAM") return { small: "g", large: "kg", presets: fractionPresets("kg") };
  if (unit === "METER") {
    return {
      small: "m",
      large: "m",
      presets: [1, 2, 5, 10].map((metres) => ({ label: `${String(metres)} m`, quantity: metres })),
    };
  }
  return { small: "ml", large: "L", presets: fractionPresets("L") };
}

const MAX_ENTRY_LENGTH = 6;

// A pressed key ("0" to "9" or "00") applied to the entry text.
export function pressKey(entry: string, key: string): string {
  if (entry.length >= MAX_ENTRY_LENGTH) return entry;
  const isZero = key === "0" || key === "00";
  if (entry === "0" && !isZero) return key;
  if (entry === "" && isZero) return "0";
  return entry + key;
}

export function entryQuantity(entry: string): number {
  return entry === "" ? 0 : Number.parseInt(entry, 10);
}
