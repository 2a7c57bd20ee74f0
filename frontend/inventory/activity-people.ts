// Who did what in the history, and the person filter.
import type {
  InventoryActivity,
  StockAuditWithDetails,
  StockTransactionWithDetails,
} from "@/data/inventory/types";

export const ALL_PEOPLE = "all";
export const operatorFilterValue = (operatorId: number) => `operator-${operatorId}`;

// "all" keeps everything; "operator-" + id keeps that operator's transactions and the audits
// assigned to that operator.
export function filterActivity(
  activity: readonly InventoryActivity[],
  personFilter: string,
): InventoryActivity[] {
  if (personFilter === ALL_PEOPLE) return [...activity];
  const operatorId = Number(personFilter.replace(/^operator-/, ""));
  return activity.filter((entry) =>
    entry.activity_type === "AUDIT"
      ? entry.assigned_to === operatorId
      : entry.operator_id === operatorId,
  );
}

// An audit is dated by its completion, or by its creation while it is open.
export function activityDate(entry: InventoryActivity): string {
  return entry.activity_type === "AUDIT"
    ? (entry.completed_at ?? entry.created_at)
    : entry.created_at;
}

export function transactionResponsible(
  transaction: Pick<StockTransactionWithDetails, "user" | "operator">,
  fallback: string,
): string {
  return transaction.user?.full_name || transaction.operator?.name || fallback;
}

// Who counted an audit: its assigned operator, else whoever made its transaction (marked as
// an administrator), else the whole team.
export function auditCounter(audit: StockAuditWithDetails): string | null {
  if (audit.assigned_operator) return audit.assigned_operator.name;
  const transaction = audit.transaction;
  if (!transaction) return null;
  const name = transaction.operator?.name || transaction.user?.full_name;
  return name ? `${name} (Admin)` : null;
}
