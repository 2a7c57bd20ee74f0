// Stock, audit and task rows. Quantities are in the item's base unit (grams for GRAM items).
import { z } from "zod/mini";
import { StockAuditStatus, StockMovementType, StockTaskType } from "@/data/domain";
import { embedded } from "@/data/rows";

const stockItemRefSchema = z.object({
  id: z.number(),
  name: z.string(),
  base_unit: z.nullable(z.string()),
});
export type StockItemRef = z.infer<typeof stockItemRefSchema>;

const idNamedSchema = z.object({ id: z.number(), name: z.string() });
const userRefSchema = z.object({ id: z.string(), full_name: z.nullable(z.string()) });

export const branchStockRowSchema = z.object({
  branch_id: z.number(),
  item_id: z.number(),
  current_stock: z.number(),
  allow_negative_stock: z.boolean(),
  is_active: z.boolean(),
  reorder_level: z.nullable(z.number()),
  item: z.extend(stockItemRefSchema, { category: embedded(idNamedSchema) }),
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
    allow_negative_stock: z.boolean(),
    is_active: z.boolean(),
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

export const stockAuditRowSchema = z.object({
  id: z.number(),
  branch_id: z.number(),
  assigned_to: z.nullable(z.number()),
  status: z.enum(StockAuditStatus),
  created_by: z.nullable(z.string()),
  admin_notes: z.nullable(z.string()),
  operator_notes: z.nullable(z.string()),
  task_type: z.enum(StockTaskType),
  transaction_id: z.nullable(z.number()),
  created_at: z.string(),
  completed_at: z.nullable(z.string()),
});
export type StockAuditRow = z.infer<typeof stockAuditRowSchema>;

const stockAuditItemRowSchema = z.object({
  audit_id: z.number(),
  item_id: z.number(),
  expected_qty: z.optional(z.nullable(z.number())),
  counted_qty: z.nullable(z.number()),
  variance: z.optional(z.nullable(z.number())),
  item: stockItemRefSchema,
});
export type StockAuditItemRow = z.infer<typeof stockAuditItemRowSchema>;

export const stockAuditWithDetailsSchema = z.extend(stockAuditRowSchema, {
  assigned_operator: z.nullable(idNamedSchema),
  created_by_user: z.nullable(userRefSchema),
  items: z.array(stockAuditItemRowSchema),
  transaction: embedded(
    z.object({
      id: z.number(),
      note: z.nullable(z.string()),
      operator: z.nullable(idNamedSchema),
      user: z.nullable(userRefSchema),
    }),
  ),
});
export type StockAuditWithDetails = z.output<typeof stockAuditWithDetailsSchema>;

export const stockTransactionWithDetailsSchema = z.looseObject({
  id: z.number(),
  branch_id: z.number(),
  // Types this front end does not know yet stay readable.
  type: z.string() as z.ZodMiniType<StockMovementType | (string & {})>,
  note: z.nullable(z.string()),
  created_at: z.string(),
  operator_id: z.nullable(z.number()),
  user_id: z.nullable(z.string()),
  movements: z.array(
    z.object({
      id: z.number(),
      quantity: z.number(),
      item_id: z.number(),
      transaction_id: z.number(),
      item: stockItemRefSchema,
    }),
  ),
  operator: z.nullable(idNamedSchema),
  user: z.nullable(userRefSchema),
});
export type StockTransactionWithDetails = z.infer<typeof stockTransactionWithDetailsSchema>;

export type InventoryActivity =
  | (StockTransactionWithDetails & { activity_type: "TRANSACTION" })
  | (StockAuditWithDetails & { activity_type: "AUDIT" });

export const pendingStockTaskSchema = z.extend(stockAuditRowSchema, {
  items: z.array(stockAuditItemRowSchema),
});
export type PendingStockTask = z.infer<typeof pendingStockTaskSchema>;

export interface CountedLine {
  item_id: number;
  counted_qty: number;
}
