import { describe, expect, it } from "vitest";
import type { ShiftListRow } from "@/data/shifts/types";
import {
  differenceOf,
  formatListAmount,
  isSelectionFull,
  openingCashOf,
  toggleAllShifts,
  toggleShift,
} from "./shift-list";

type Balance = ShiftListRow["balances"][number];

const balance = (
  currency: string | null,
  opening: number,
  variance: number | null = 0,
): Balance => ({
  opening_amount: opening,
  variance,
  currency_id: currency === "USD" ? 2 : 1,
  currency: currency === null ? null : { name: currency },
});

const row = (balances: Balance[], status: "OPEN" | "CLOSED" = "CLOSED"): ShiftListRow => ({
  id: 1,
  opened_at: "2025-06-01T10:00:00Z",
  closed_at: null,
  status,
  terminal: null,
  opened_by: null,
  closed_by: null,
  balances,
});

describe("the shift table's figures", () => {
  it.each([
    ["the peso balance", [balance("USD", 100), balance("ARS", 250050)], 250050],
    ["the first balance without pesos", [balance("USD", 100), balance("EUR", 7)], 100],
    ["0 without balances", [], 0],
  ])("opening cash: %s", (_, balances, cents) => {
    expect(openingCashOf(row(balances))).toBe(cents);
  });

  it("formats list amounts with a blank after the sign", () => {
    expect(formatListAmount(250050)).toBe("$ 2.500,50");
  });

  it.each([
    ["an open shift", row([balance("ARS", 0, -500)], "OPEN"), { kind: "pending" }],
    ["no variance", row([balance("ARS", 0, 0), balance("USD", 0, null)]), { kind: "none" }],
    [
      "one short currency",
      row([balance("ARS", 0, 0), balance("USD", 0, -1500)]),
      { kind: "one", text: "- $15,00 USD", negative: true },
    ],
    [
      "one currency over, named ARS when missing",
      row([balance(null, 0, 123456)]),
      { kind: "one", text: "+ $1.234,56 ARS", negative: false },
    ],
    ["several", row([balance("ARS", 0, 1), balance("USD", 0, -1)]), { kind: "several" }],
  ])("difference: %s", (_, shift, difference) => {
    expect(differenceOf(shift)).toEqual(difference);
  });
});

describe("choosing shifts for the combined count", () => {
  const twelve = Array.from({ length: 12 }, (_, index) => index + 1);

  it("the header box chooses the first ten listed, and clears any choice", () => {
    const chosen = toggleAllShifts([], twelve);
    expect(chosen).toEqual(twelve.slice(0, 10));
    expect(isSelectionFull(chosen)).toBe(true);
    expect(toggleAllShifts([40], twelve)).toEqual([]);
  });

  it("a row box adds at the end up to ten and removes a chosen id", () => {
    const full = twelve.slice(0, 10);
    expect(toggleShift(full, 11)).toEqual(full);
    const nine = toggleShift(full, 3);
    expect(nine).toEqual([1, 2, 4, 5, 6, 7, 8, 9, 10]);
    expect(isSelectionFull(nine)).toBe(false);
    expect(toggleShift(nine, 12)).toEqual([1, 2, 4, 5, 6, 7, 8, 9, 10, 12]);
  });
});
