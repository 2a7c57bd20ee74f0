import type { CashMovementFilters, ShiftListFilters } from "./types";

export const shiftKeys = {
  all: ["shifts"] as const,
  openShifts: ["shifts", "open-shift"] as const,
  openShift: (terminalId: number) => [...shiftKeys.openShifts, terminalId] as const,
  list: (filters: ShiftListFilters) => [...shiftKeys.all, "list", filters] as const,
  detail: (shiftId: number) => [...shiftKeys.all, "detail", shiftId] as const,
  movements: (filters: CashMovementFilters) => [...shiftKeys.all, "movements", filters] as const,
  activeCurrencies: (shiftId: number) => [...shiftKeys.all, "active-currencies", shiftId] as const,
};
