import { roundToCents } from "./money";

export const BaseUnit = {
  UNIT: "UNIT",
  GRAM: "GRAM",
  LITER: "LITER",
  METER: "METER",
} as const;
export type BaseUnit = (typeof BaseUnit)[keyof typeof BaseUnit];

const unitLabels: Record<BaseUnit, string> = {
  UNIT: "Unidades",
  GRAM: "Gramos",
  LITER: "Litros",
  METER: "Metros",
};

const unitAbbreviations: Record<BaseUnit, string> = {
  UNIT: "u",
  GRAM: "gr",
  LITER: "ml",
  METER: "mts",
};

function isBaseUnit(unit: string): unit is BaseUnit {
  return Object.hasOwn(unitLabels, unit);
}

// An item without a unit counts as UNIT; an unknown unit is shown as it is.
export function getUnitLabel(unit: string | null | undefined): string {
  if (!unit) return unitLabels.UNIT;
  return isBaseUnit(unit) ? unitLabels[unit] : unit;
}

// The label of the unit a stored quantity is counted in, for figures shown as they are kept:
// a LITER item's quantities are millilitres.
export function getQuantityUnitLabel(unit: string | null | undefined): string {
  return unit === BaseUnit.LITER ? "Mililitros" : getUnitLabel(unit);
}

export function getUnitAbbreviation(unit: string | null | undefined): string {
  if (!unit) return unitAbbreviations.UNIT;
  return isBaseUnit(unit) ? unitAbbreviations[unit] : unit;
}

const oneDecimal = new Intl.NumberFormat("es-AR", {
  minimumFractionDigits: 1,
  maximumFractionDigits: 1,
});
const upToThreeDecimals = new Intl.NumberFormat("es-AR", {
  minimumFractionDigits: 0,
  maximumFractionDigits: 3,
});
const defaultNumber = new Intl.NumberFormat("es-AR");

// GRAM quantities are grams and LITER quantities millilitres wherever they are kept: in stock,
// in a sale's lines and in the reports. Both are shown in kilograms or litres from 1000 up.
function isThousandths(unit: string | null | undefined): boolean {
  return unit === BaseUnit.GRAM || unit === BaseUnit.LITER;
}

// Stock text for reports: grams as kilograms, millilitres as litres, others as units.
export function formatStock(quantity: number, unit: string | null | undefined): string {
  if (unit === BaseUnit.GRAM) return `${oneDecimal.format(quantity / 1000)} Kg`;
  if (unit === BaseUnit.LITER) return `${oneDecimal.format(quantity / 1000)} L`;
  return `${defaultNumber.format(quantity)} U`;
}

// Quantity text for the inventory screens: a kilogram or a litre or more in kilograms or
// litres, anything else as the plain number and the label of the unit it is kept in
// ("500 Gramos", "750 Mililitros", "3 Unidades").
export function formatQuantity(quantity: number, unit: string | null | undefined): string {
  if (isThousandths(unit) && Math.abs(quantity) >= 1000) {
    return `${upToThreeDecimals.format(quantity / 1000)} ${unit === BaseUnit.GRAM ? "kg" : "L"}`;
  }
  return `${String(quantity)} ${getQuantityUnitLabel(unit)}`;
}

// A sold quantity beside its product (the dashboard's best sellers): "7 un." for an item
// sold by units, the inventory's quantity text for anything weighed or measured.
export function formatSoldQuantity(quantity: number, unit: string | null | undefined): string {
  if (!unit || unit === BaseUnit.UNIT) return `${String(quantity)} un.`;
  return formatQuantity(quantity, unit);
}

// The price of a line in whole cents. GRAM and LITER items are priced per kilogram or litre
// while their quantity is grams or millilitres. Every total is rounded to a whole cent
// (halves upward), fractional metres included, so money stays in integer cents.
export function calculateLineTotal(
  unitPriceCents: number,
  quantity: number,
  unit: string | null | undefined,
): number {
  if (isThousandths(unit)) {
    return roundToCents((unitPriceCents * quantity) / 1000);
  }
  return roundToCents(unitPriceCents * quantity);
}
