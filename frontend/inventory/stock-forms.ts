// The forms of the adjustment and transfer dialogs. Quantities are kept as the typed text
// and read with the shared reading, so an empty box is never taken for 0.
import { z } from "zod/mini";
import { parseTypedNumber, readTypedNumber, StockMovementType } from "@/data/domain";
import type { BranchStockRow } from "@/data/inventory/types";
import { ADJUSTMENT_TYPES, type AdjustmentType } from "./stock-quantities";

const SAME_BRANCH = "La sucursal de origen y destino no pueden ser la misma";

// A quantity the form already accepted; an empty box is 0.
export const typedOrZero = (text: string) => parseTypedNumber(text) ?? 0;

// What the transfers say of a quantity below what they move, a "-" typed in it included.
export const TRANSFER_AT_LEAST_ONE = "La cantidad debe ser mayor a 0";
export const NEGATIVE_TRANSFER_QUANTITY = "La cantidad no puede ser negativa";

// A quantity box's text, refused with the reading's reason when it cannot be read one way
// only (a sign among them, said as `negativeReason` where the box names its own), else by
// `problem` of its number (an empty box is 0).
const quantityText = (problem: (quantity: number) => string | null, negativeReason?: string) =>
  z.string().check(
    z.superRefine((text, context) => {
      const read = readTypedNumber(text, { negativeReason });
      const message = read.ok ? problem(read.value ?? 0) : read.error;
      if (message) context.addIssue({ code: "custom", message });
    }),
  );

// A movement's quantity keeps its typed sign: below 0 it subtracts, whatever the type, and the
// dialog says so under the box.
export const quickAdjustmentSchema = z.object({
  item_id: z.number().check(z.gte(1, "Debe seleccionar un producto")),
  branch_id: z.number().check(z.gte(1, "Debe seleccionar una sucursal")),
  type: z.enum(ADJUSTMENT_TYPES as [AdjustmentType, ...AdjustmentType[]]),
  quantity: z.string(),
  note: z.string(),
  allow_negative_stock: z.boolean(),
});
export type QuickAdjustmentValues = z.infer<typeof quickAdjustmentSchema>;

export function quickAdjustmentDefaults(row: BranchStockRow | null): QuickAdjustmentValues {
  return {
    item_id: row?.item_id ?? 0,
    branch_id: row?.branch_id ?? 0,
    type: StockMovementType.INBOUND,
    quantity: "",
    note: "",
    allow_negative_stock: row?.allow_negative_stock ?? false,
  };
}

export const stockTransferSchema = z
  .object({
    item_id: z.number().check(z.gte(1, "Debe seleccionar un producto")),
    source_branch_id: z.number().check(z.gte(1, "Debe tener una sucursal de origen")),
    destination_branch_id: z.number().check(z.gte(1, "Debe seleccionar una sucursal de destino")),
    quantity: quantityText(
      (quantity) => (quantity >= 1 ? null : TRANSFER_AT_LEAST_ONE),
      TRANSFER_AT_LEAST_ONE,
    ),
    note: z.string(),
  })
  .check(
    z.refine((form) => form.source_branch_id !== form.destination_branch_id, {
      message: SAME_BRANCH,
      path: ["destination_branch_id"],
    }),
  );
export type StockTransferValues = z.infer<typeof stockTransferSchema>;

export function stockTransferDefaults(row: BranchStockRow | null): StockTransferValues {
  return {
    item_id: row?.item_id ?? 0,
    source_branch_id: row?.branch_id ?? 0,
    destination_branch_id: 0,
    quantity: "",
    note: "",
  };
}

export const bulkTransferSchema = z
  .object({
    source_branch_id: z.number().check(z.gte(1, "Debe tener una sucursal de origen")),
    destination_branch_id: z.number().check(z.gte(1, "Debe seleccionar una sucursal de destino")),
    note: z.string(),
    items: z.array(
      z.object({
        item_id: z.number().check(z.gte(1, "Debe seleccionar un producto")),
        quantity: quantityText(() => null, NEGATIVE_TRANSFER_QUANTITY),
      }),
    ),
  })
  .check(
    z.refine((form) => form.source_branch_id !== form.destination_branch_id, {
      message: SAME_BRANCH,
      path: ["destination_branch_id"],
    }),
    z.refine((form) => form.items.some((line) => typedOrZero(line.quantity) > 0), {
      message: "Debe ingresar cantidad a transferir en al menos un producto",
      path: ["items"],
    }),
  );
export type BulkTransferValues = z.infer<typeof bulkTransferSchema>;

export function bulkTransferDefaults(
  sourceBranchId: number,
  rows: readonly BranchStockRow[],
): BulkTransferValues {
  return {
    source_branch_id: sourceBranchId,
    destination_branch_id: 0,
    note: "",
    items: rows.map((row) => ({ item_id: row.item_id, quantity: "" })),
  };
}

// The lines of a bulk transfer that move something, as the backend takes them.
export function transferLines(items: BulkTransferValues["items"]) {
  return items.flatMap((line) => {
    const quantity = typedOrZero(line.quantity);
    return quantity > 0 ? [{ item_id: line.item_id, quantity }] : [];
  });
}
