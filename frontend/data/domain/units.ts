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

// Stock text for reports: grams as kilograms, a LITER quantity as stored, others as units.
export function formatStock(quantity: number, unit: string | null | undefined): string {
  if (unit === BaseUnit.GRAM) return `${oneDecimal.format(quantity / 1000)} Kg`;
  if (unit === BaseUnit.LITER) return `${oneDecimal.format(quantity)} L`;
  return `${defaultNumber.format(quantity)} U`;
}

// Quantity text for the inventory screens: a kilogram or more of a GRAM item in kilograms,
// anything else as the plain number and the unit's label ("500 Gramos", "3 Unidades").
export function formatQuantity(quantity: number, unit: string | null | undefined): string {
  if (unit === BaseUnit.GRAM && Math.abs(quantity) >= 1000) {
    return `${upToThreeDecimals.format(quantity / 1000)} kg`;
  }
  return `${String(quantity)} ${getUnitLabel(unit)}`;
}

// The price of a line in whole cents. GRAM and LITER items are priced per kilogram or litre
// while their quantity is grams or millilitres. Every total is rounded to a whole cent
// (halves upward), fractional metres included, so money stays in integer cents.
export function calculateLineTotal(
  unitPriceCents: number,
  quantity: number,
  unit: string | null | undefined,
): number {
  if (unit === BaseUnit.GRAM || unit === BaseUnit.LITER) {
    return roundToCents((unitPriceCents * quantity) / 1000);
  }
  return roundToCents(unitPriceCents * quantity);
}
