import { formatOneDecimal } from "./figures";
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

const upToOneDecimal = new Intl.NumberFormat("es-AR", { maximumFractionDigits: 1 });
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
  if (unit === BaseUnit.GRAM) return `${formatOneDecimal(quantity / 1000)} Kg`;
  if (unit === BaseUnit.LITER) return `${formatOneDecimal(quantity / 1000)} L`;
  return `${defaultNumber.format(quantity)} U`;
}

// A kilogram or a litre or more, in kilograms or litres ("2,5 kg", "20 L").
function inThousands(quantity: number, unit: string | null | undefined): string {
  return `${upToThreeDecimals.format(quantity / 1000)} ${unit === BaseUnit.GRAM ? "kg" : "L"}`;
}

// Quantity text for the inventory screens: a kilogram or a litre or more in kilograms or
// litres, anything else as the plain number (a point for its decimals) and the label of the
// unit it is kept in ("500 Gramos", "750 Mililitros", "3 Unidades").
export function formatQuantity(quantity: number, unit: string | null | undefined): string {
  if (isThousandths(unit) && Math.abs(quantity) >= 1000) return inThousands(quantity, unit);
  return `${String(quantity)} ${getQuantityUnitLabel(unit)}`;
}

const isByUnits = (unit: string | null | undefined) => !unit || unit === BaseUnit.UNIT;

// A sold quantity beside its product (the dashboard's best sellers, an order's lines), in
// es-AR figures: "7 un." for an item sold by units, "298,5 Gramos" and from a kilogram or a
// litre up "5,35 kg" for anything weighed or measured.
export function formatSoldQuantity(quantity: number, unit: string | null | undefined): string {
  if (isByUnits(unit)) return `${upToThreeDecimals.format(quantity)} un.`;
  if (isThousandths(unit) && Math.abs(quantity) >= 1000) return inThousands(quantity, unit);
  return `${upToThreeDecimals.format(quantity)} ${getQuantityUnitLabel(unit)}`;
}

// The figures of one product read side by side (its average per order, its average of each
// day) stay in the unit it is kept in, never kilograms beside grams: "1,5 un.", "1.250
// Gramos" for the average; one decimal always for a day's ("250,0 Gramos", "1,5 Unidades").
export function formatAverageQuantity(quantity: number, unit: string | null | undefined): string {
  const label = isByUnits(unit) ? "un." : getQuantityUnitLabel(unit);
  return `${upToOneDecimal.format(quantity)} ${label}`;
}

export function formatDayAverageQuantity(
  quantity: number,
  unit: string | null | undefined,
): string {
  return `${formatOneDecimal(quantity)} ${getQuantityUnitLabel(unit)}`;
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
