// The signed-in operator, the operator's bearer token and the open shift: memory only, so
// every start of the program begins at the PIN pad.
import { create } from "zustand";
import type { OperatorRole } from "@/data/domain/operators";

export interface CurrentOperator {
  id: number;
  name: string;
  role: OperatorRole | (string & {});
}

export interface OperatorState {
  currentOperator: CurrentOperator | null;
  operatorToken: string | null;
  shiftId: number | null;
  setOperator(operator: CurrentOperator, token: string, shiftId?: number | null): void;
  setShiftId(shiftId: number | null): void;
  clearOperator(): void;
}

export const useOperatorStore = create<OperatorState>()((set) => ({
  currentOperator: null,
  operatorToken: null,
  shiftId: null,
  setOperator: (currentOperator, operatorToken, shiftId = null) =>
    set({ currentOperator, operatorToken, shiftId }),
  setShiftId: (shiftId) => set({ shiftId }),
  clearOperator: () => set({ currentOperator: null, operatorToken: null, shiftId: null }),
}));
