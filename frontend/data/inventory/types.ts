// Stock, audit and task rows. Quantities are in the item's base unit (grams for GRAM items).
import { z } from "zod/mini";
import { StockAuditStatus, StockMovementType, StockTaskType } from "@/data/domain";
import { embedded, embeddedRecord, listIn, orElse } from "@/data/rows";

const stockItemRefSchema = z.object({
  id: z.number(),
  name: z.string(),
  base_unit: orElse(z.string(), null),
});
export type StockItemRef = z.output<typeof stockItemRefSchema>;

const idNamedSchema = z.object({ id: z.number(), name: z.string() });
const userRefSchema = z.object({ id: z.string(), full_name: orElse(z.string(), null) });

export const branchStockRowSchema = z.object({
  branch_id: z.number(),
  item_id: z.number(),
  current_stock: z.number(),
  allow_negative_stock: orElse(z.boolean(), false),
  is_active: orElse(z.boolean(), true),
  reorder_level: orElse(z.number(), null),
  item: embeddedRecord(z.extend(stockItemRefSchema, { category: embedded(idNamedSchema) })),
});
export type BranchStockRow = z.output<typeof branchStockRowSchema>;

export interface BranchStockPageParams {
  branchId: number;
  page: number;
  pageSize: number;
  search?: string | null;
  sortBy?: string | null;
  sortDirection?: "asc" | "desc" | null;
  allowNegativeStock?: boolean | null;
  isActive?: boolean | null;
}

// An item's stock in one branch, named by the branch ("Sucursal #" and its id without a name).
export const itemBranchStockSchema = z.pipe(
  z.object({
    branch_id: z.number(),
    current_stock: z.number(),
    allow_negative_stock: orElse(z.boolean(), false),
    is_active: orElse(z.boolean(), true),
    branch: embedded(z.object({ name: z.nullable(z.string()) })),
  }),
  z.transform(({ branch, ...row }) => ({
    ...row,
    branch_name: branch?.name || `Sucursal #${row.branch_id}`,
  })),
);
export type ItemBranchStock = z.output<typeof itemBranchStockSchema>;

export interface StockBatchLine {
  item_id: number;
  quantity: number;
}

export interface ActingIds {
  operator_id?: number | null;
  user_id?: string | null;
}

export interface StockMovementInput {
  branch_id: number;
  type: StockMovementType;
  note?: string | null;
  item_id: number;
  quantity: number;
}

export interface StockBatchInput {
  branch_id: number;
  type: StockMovementType;
  note?: string | null;
  items: StockBatchLine[];
}

export interface StockTransferInput {
  source_branch_id: number;
  destination_branch_id: number;
  note?: string | null;
  item_id: number;
  quantity: number;
}

export interface StockTransferBatchInput {
  source_branch_id: number;
  destination_branch_id: number;
  note?: string | null;
  items: StockBatchLine[];
}

export interface AdjustmentAuditLine {
  item_id: number;
  current_qty: number;
  new_qty: number;
}

export interface AdjustmentAuditInput {
  branch_id: number;
  user_id: string | null;
  note?: string | null;
  items: AdjustmentAuditLine[];
}

export interface StockAuditInput {
  branch_id: number;
  assigned_to?: number | null;
  admin_notes?: string | null;
  task_type?: StockTaskType | null;
  items: { item_id: number; expected_qty: number | null }[];
}

// The state and the kind of a task are the backend's to name: one this front end doesn't know
// (the state a rejected count goes back in) is shown as it is named.
export const stockAuditRowSchema = z.object({
  id: z.number(),
  branch_id: z.number(),
  assigned_to: orElse(z.number(), null),
  status: z.string() as z.ZodMiniType<StockAuditStatus | (string & {})>,
  created_by: orElse(z.string(), null),
  admin_notes: orElse(z.string(), null),
  operator_notes: orElse(z.string(), null),
  task_type: orElse(
    z.string() as z.ZodMiniType<StockTaskType | (string & {})>,
    StockTaskType.AUDIT,
  ),
  transaction_id: orElse(z.number(), null),
  created_at: z.string(),
  completed_at: orElse(z.string(), null),
});
export type StockAuditRow = z.output<typeof stockAuditRowSchema>;

const stockAuditItemRowSchema = z.object({
  audit_id: z.number(),
  item_id: z.number(),
  expected_qty: orElse(z.number(), null),
  counted_qty: orElse(z.number(), null),
  // The difference shows as 0 until the backend has one.
  variance: orElse(z.number(), 0),
  item: embeddedRecord(stockItemRefSchema),
});
export type StockAuditItemRow = z.output<typeof stockAuditItemRowSchema>;

export const stockAuditWithDetailsSchema = z.extend(stockAuditRowSchema, {
  assigned_operator: embedded(idNamedSchema),
  created_by_user: embedded(userRefSchema),
  items: listIn(stockAuditItemRowSchema),
  transaction: embedded(
    z.object({
      id: z.number(),
      note: orElse(z.string(), null),
      operator: embedded(idNamedSchema),
      user: embedded(userRefSchema),
    }),
  ),
});
export type StockAuditWithDetails = z.output<typeof stockAuditWithDetailsSchema>;

export const stockTransactionWithDetailsSchema = z.looseObject({
  id: z.number(),
  branch_id: z.number(),
  // Types this front end does not know yet stay readable.
  type: z.string() as z.ZodMiniType<StockMovementType | (string & {})>,
  note: orElse(z.string(), null),
  created_at: z.string(),
  operator_id: orElse(z.number(), null),
  user_id: orElse(z.string(), null),
  movements: listIn(
    z.object({
      id: z.number(),
      quantity: z.number(),
      item_id: z.number(),
      transaction_id: z.number(),
      item: embeddedRecord(stockItemRefSchema),
    }),
  ),
  operator: embedded(idNamedSchema),
  user: embedded(userRefSchema),
});
export type StockTransactionWithDetails = z.output<typeof stockTransactionWithDetailsSchema>;

export type InventoryActivity =
  | (StockTransactionWithDetails & { activity_type: "TRANSACTION" })
  | (StockAuditWithDetails & { activity_type: "AUDIT" });

export const pendingStockTaskSchema = z.extend(stockAuditRowSchema, {
  items: listIn(stockAuditItemRowSchema),
});
export type PendingStockTask = z.output<typeof pendingStockTaskSchema>;

export interface CountedLine {
  item_id: number;
  counted_qty: number;
}
