// The cash tender: what the operator typed, read strictly, and the notes a customer is likely
// to hand over for a total.
import { parseMoneyInput } from "@/data/domain";

const DENOMINATIONS = [50_000, 100_000, 200_000, 500_000, 1_000_000, 2_000_000];
const MAX_SUGGESTIONS = 6;

// The total itself and the total rounded up to each common note, without repeats.
export function tenderSuggestions(total: number): number[] {
  const amounts = new Set([total]);
  for (const denomination of DENOMINATIONS) {
    const rounded = Math.ceil(total / denomination) * denomination;
    if (rounded > total) amounts.add(rounded);
  }
  return [...amounts].sort((a, b) => a - b).slice(0, MAX_SUGGESTIONS);
}

// The tendered cents; an empty field counts as nothing tendered, and text that is not an
// amount gives null.
export function readTendered(text: string): number | null {
  const read = parseMoneyInput(text);
  if (!read.ok) return null;
  return read.cents ?? 0;
}
