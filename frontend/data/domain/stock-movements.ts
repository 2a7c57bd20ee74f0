// The movement type of stock transactions. Quantities are signed: positive adds to the
// branch stock, negative subtracts; WASTE is always sent as a subtraction.
export const StockMovementType = {
  SALE: "SALE",
  RETURN: "RETURN",
  INBOUND: "INBOUND",
  WASTE: "WASTE",
  ADJUSTMENT: "ADJUSTMENT",
  TRANSFER: "TRANSFER",
} as const;
export type StockMovementType = (typeof StockMovementType)[keyof typeof StockMovementType];

const movementTypeLabels: Record<StockMovementType, string> = {
  SALE: "Venta",
  RETURN: "Devolución",
  INBOUND: "Ingreso",
  WASTE: "Merma / Desperdicio",
  ADJUSTMENT: "Ajuste",
  TRANSFER: "Transferencia",
};

export function getMovementTypeLabel(type: string | null | undefined): string {
  if (!type) return "Desconocido";
  return Object.hasOwn(movementTypeLabels, type)
    ? movementTypeLabels[type as StockMovementType]
    : type;
}
