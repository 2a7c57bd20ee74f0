// `status` of `PosShift`; list filters add ALL for no filter.
export const ShiftStatus = {
  OPEN: "OPEN",
  CLOSED: "CLOSED",
} as const;
export type ShiftStatus = (typeof ShiftStatus)[keyof typeof ShiftStatus];

export const shiftStatusLabels: Record<ShiftStatus, string> = {
  OPEN: "Abierto",
  CLOSED: "Cerrado",
};

// `type` of `PosCashMovement`; list filters add ALL for no filter.
export const CashMovementType = {
  PAY_IN: "PAY_IN",
  PAY_OUT: "PAY_OUT",
} as const;
export type CashMovementType = (typeof CashMovementType)[keyof typeof CashMovementType];

export const cashMovementTypeLabels: Record<CashMovementType, string> = {
  PAY_IN: "Ingreso",
  PAY_OUT: "Retiro",
};
