// Stock, audit and task rows. Quantities are in the item's base unit (grams for GRAM items).
import type { StockAuditStatus, StockMovementType, StockTaskType } from "@/data/domain";

export interface StockItemRef {
  id: number;
  name: string;
  base_unit: string | null;
}

export interface BranchStockRow {
  branch_id: number;
  item_id: number;
  current_stock: number;
  allow_negative_stock: boolean;
  is_active: boolean;
  reorder_level: number | null;
  item: StockItemRef & { category: { id: number; name: string } | null };
}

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

export interface ItemBranchStock {
  branch_id: number;
  branch_name: string;
  current_stock: number;
  allow_negative_stock: boolean;
  is_active: boolean;
}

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

export interface StockAuditRow {
  id: number;
  branch_id: number;
  assigned_to: number | null;
  status: StockAuditStatus;
  created_by: string | null;
  admin_notes: string | null;
  operator_notes: string | null;
  task_type: StockTaskType;
  transaction_id: number | null;
  created_at: string;
  completed_at: string | null;
}

export interface StockAuditItemRow {
  audit_id: number;
  item_id: number;
  expected_qty?: number | null;
  counted_qty: number | null;
  variance?: number | null;
  item: StockItemRef;
}

export interface StockAuditWithDetails extends StockAuditRow {
  assigned_operator: { id: number; name: string } | null;
  created_by_user: { id: string; full_name: string | null } | null;
  items: StockAuditItemRow[];
  transaction: {
    id: number;
    note: string | null;
    operator: { id: number; name: string } | null;
    user: { id: string; full_name: string | null } | null;
  } | null;
}

export interface StockTransactionWithDetails {
  id: number;
  branch_id: number;
  type: StockMovementType | (string & {});
  note: string | null;
  created_at: string;
  operator_id: number | null;
  user_id: string | null;
  movements: {
    id: number;
    quantity: number;
    item_id: number;
    transaction_id: number;
    item: StockItemRef;
  }[];
  operator: { id: number; name: string } | null;
  user: { id: string; full_name: string | null } | null;
  [column: string]: unknown;
}

export type InventoryActivity =
  | (StockTransactionWithDetails & { activity_type: "TRANSACTION" })
  | (StockAuditWithDetails & { activity_type: "AUDIT" });

export interface PendingStockTask extends StockAuditRow {
  items: StockAuditItemRow[];
}

export interface CountedLine {
  item_id: number;
  counted_qty: number;
}
