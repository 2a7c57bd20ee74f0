// The shift table's figures and its selection for the combined count.
import { ShiftStatus } from "@/data/domain";
import type { ShiftListRow } from "@/data/shifts/types";

export const MAX_COMBINED_SHIFTS = 10;

const amountFormat = new Intl.NumberFormat("es-AR", { minimumFractionDigits: 2 });
const exactFormat = new Intl.NumberFormat("es-AR", {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
});

// "$ " and the amount in pesos, at least two decimals.
export function formatListAmount(cents: number): string {
  return `$ ${amountFormat.format(cents / 100)}`;
}

// The peso balance's opening cash, else the first balance's, else 0.
export function openingCashOf(shift: ShiftListRow): number {
  const balance =
    shift.balances.find((candidate) => candidate.currency?.name === "ARS") ?? shift.balances[0];
  return balance?.opening_amount ?? 0;
}

export type Difference =
  | { kind: "pending" }
  | { kind: "none" }
  | { kind: "several" }
  | { kind: "one"; text: string; negative: boolean };

export function differenceOf(shift: ShiftListRow): Difference {
  if (shift.status === ShiftStatus.OPEN) return { kind: "pending" };
  const off = shift.balances.filter((balance) => (balance.variance ?? 0) !== 0);
  const [only] = off;
  if (!only) return { kind: "none" };
  if (off.length > 1) return { kind: "several" };
  const variance = only.variance ?? 0;
  const sign = variance < 0 ? "-" : "+";
  const amount = exactFormat.format(Math.abs(variance) / 100);
  return {
    kind: "one",
    text: `${sign} $${amount} ${only.currency?.name ?? "ARS"}`,
    negative: variance < 0,
  };
}

export const differenceTexts: Record<Exclude<Difference["kind"], "one">, string> = {
  pending: "Por definir",
  none: "Sin diferencias",
  several: "Múltiples diferencias",
};

// A row's box: removes a chosen id, else adds it at the end while fewer than the maximum are
// chosen. Ids chosen under earlier filters stay chosen when the list changes.
export function toggleShift(selected: readonly number[], id: number): number[] {
  if (selected.includes(id)) return selected.filter((candidate) => candidate !== id);
  if (selected.length >= MAX_COMBINED_SHIFTS) return [...selected];
  return [...selected, id];
}

// The header box shows checked while anything is chosen; then it clears the choice, else it
// chooses the first listed rows up to the maximum.
export function toggleAllShifts(
  selected: readonly number[],
  listedIds: readonly number[],
): number[] {
  return selected.length > 0 ? [] : listedIds.slice(0, MAX_COMBINED_SHIFTS);
}

export function isSelectionFull(selected: readonly number[]): boolean {
  return selected.length >= MAX_COMBINED_SHIFTS;
}
