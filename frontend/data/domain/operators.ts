// The `role` of `PosOperator`: ADMIN unlocks the back office; any other role is an ordinary
// operator.
export const OperatorRole = {
  ADMIN: "ADMIN",
} as const;
export type OperatorRole = (typeof OperatorRole)[keyof typeof OperatorRole];
