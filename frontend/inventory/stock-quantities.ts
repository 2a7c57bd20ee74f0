// The arithmetic of the stock dialogs: what a typed quantity means in the item's base unit,
// its sign, and which lines of a batch go out. Quantities stay typed text until they are
// sent, so an empty box is never mistaken for 0.
import {
  BaseUnit,
  quantityToInput,
  readItemQuantity,
  StockMovementType,
  type ItemQuantityResult,
} from "@/data/domain";
import type { AdjustmentAuditLine, StockMovementInput } from "@/data/inventory/types";

// A GRAM item's quantity may be typed in grams or kilograms; every other item in its base unit.
export type WeightUnit = "g" | "kg";

export type AdjustmentType =
  | typeof StockMovementType.INBOUND
  | typeof StockMovementType.WASTE
  | typeof StockMovementType.ADJUSTMENT;

export const ADJUSTMENT_TYPES: readonly AdjustmentType[] = [
  StockMovementType.INBOUND,
  StockMovementType.WASTE,
  StockMovementType.ADJUSTMENT,
];

export function isWeighed(baseUnit: string | null | undefined): boolean {
  return baseUnit === BaseUnit.GRAM;
}

function readBaseQuantity(
  text: string,
  baseUnit: string | null | undefined,
  weightUnit: WeightUnit,
): ItemQuantityResult {
  return readItemQuantity(text, baseUnit, {
    // An adjustment's quantity may subtract, so it takes a sign.
    signed: true,
    inThousands: isWeighed(baseUnit) && weightUnit === "kg",
  });
}

// The typed quantity in the item's base unit; kilograms become whole grams from the typed
// digits. Null while the text is empty or refused.
export function typedBaseQuantity(
  text: string,
  baseUnit: string | null | undefined,
  weightUnit: WeightUnit,
): number | null {
  const read = readBaseQuantity(text, baseUnit, weightUnit);
  return read.ok ? read.value : null;
}

// Why a typed quantity is refused for its item (a fraction of a piece or of a gram among the
// reasons), or null.
export function baseQuantityError(
  text: string,
  baseUnit: string | null | undefined,
  weightUnit: WeightUnit,
): string | null {
  const read = readBaseQuantity(text, baseUnit, weightUnit);
  return read.ok ? null : read.error;
}

// The text of a typed weight in the other unit ("1,5" kg is "1500" g and back); empty text
// and 0 stay as they are.
export function convertTypedWeight(text: string, from: WeightUnit, to: WeightUnit): string {
  if (from === to) return text;
  const grams = typedBaseQuantity(text, BaseUnit.GRAM, from);
  if (grams === null || grams === 0) return text;
  return to === "kg" ? quantityToInput(grams / 1000) : String(grams);
}

// Waste always subtracts, whatever sign was typed; other movements keep the typed sign.
export function signedQuantity(type: StockMovementType, quantity: number): number {
  return type === StockMovementType.WASTE ? -Math.abs(quantity) : quantity;
}

export function subtracts(type: StockMovementType, quantity: number | null): boolean {
  return type === StockMovementType.WASTE || (quantity !== null && quantity < 0);
}

// An item chosen for the batch adjustment, with what was typed for it.
export interface PickedLine {
  itemId: number;
  name: string;
  baseUnit: string | null;
  text: string;
  unit: WeightUnit;
}

// A chosen item with its stock in the branch, as read for the items chosen.
export interface AdjustmentLine extends PickedLine {
  stock: number;
  allowNegativeStock: boolean;
}

// An item without a stock row has no stock in the branch and does not allow negative stock.
export function withStock(
  line: PickedLine,
  row: { current_stock: number; allow_negative_stock: boolean } | undefined,
): AdjustmentLine {
  return {
    ...line,
    stock: row?.current_stock ?? 0,
    allowNegativeStock: row?.allow_negative_stock ?? false,
  };
}

// Waste cannot come out of a stock already at or below zero unless negative stock is allowed.
export function isLineBlocked(type: AdjustmentType, line: AdjustmentLine): boolean {
  return type === StockMovementType.WASTE && line.stock <= 0 && !line.allowNegativeStock;
}

export function lineQuantity(line: AdjustmentLine): number | null {
  return typedBaseQuantity(line.text, line.baseUnit, line.unit);
}

// The lines that would be sent: a blocked line never is, even when it kept a quantity typed
// before the type changed to waste; absolute values need every line typed (see canConfirm),
// movements drop lines without a quantity.
function sendableLines(type: AdjustmentType, lines: readonly AdjustmentLine[]) {
  return lines.flatMap((line) => {
    if (isLineBlocked(type, line)) return [];
    const quantity = lineQuantity(line);
    if (quantity === null) return [];
    if (type !== StockMovementType.ADJUSTMENT && quantity === 0) return [];
    return [{ line, quantity }];
  });
}

// The number on the confirm button: for waste the lines with a quantity above 0 that can be
// sent, otherwise every line.
export function confirmCount(type: AdjustmentType, lines: readonly AdjustmentLine[]): number {
  if (type !== StockMovementType.WASTE) return lines.length;
  return sendableLines(type, lines).filter(({ quantity }) => quantity > 0).length;
}

export function canConfirmBatch(type: AdjustmentType, lines: readonly AdjustmentLine[]): boolean {
  if (lines.length === 0) return false;
  // A refused line would be left out while the rest go: the operator fixes it first.
  const refused = (line: AdjustmentLine) =>
    !isLineBlocked(type, line) && baseQuantityError(line.text, line.baseUnit, line.unit) !== null;
  if (lines.some(refused)) return false;
  switch (type) {
    case StockMovementType.INBOUND:
      return lines.every((line) => !!lineQuantity(line));
    case StockMovementType.WASTE:
      return confirmCount(type, lines) > 0;
    case StockMovementType.ADJUSTMENT:
      // An empty box is not a count of 0: every absolute value must be typed.
      return lines.every((line) => lineQuantity(line) !== null);
  }
}

export function batchMovements(
  type: Exclude<AdjustmentType, "ADJUSTMENT">,
  lines: readonly AdjustmentLine[],
  branchId: number,
  note: string,
): StockMovementInput[] {
  return sendableLines(type, lines).map(({ line, quantity }) => ({
    item_id: line.itemId,
    branch_id: branchId,
    type,
    quantity: signedQuantity(type, quantity),
    note,
  }));
}

// An absolute value equal to the stock changes nothing, so it is not sent, nor counted as done.
export function changedAuditLines(lines: readonly AdjustmentAuditLine[]): AdjustmentAuditLine[] {
  return lines.filter((line) => line.new_qty !== line.current_qty);
}

export function batchAuditLines(lines: readonly AdjustmentLine[]): AdjustmentAuditLine[] {
  return sendableLines(StockMovementType.ADJUSTMENT, lines).map(({ line, quantity }) => ({
    item_id: line.itemId,
    current_qty: line.stock,
    new_qty: quantity,
  }));
}
