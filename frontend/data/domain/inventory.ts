// `status` of `StockAudit`.
export const StockAuditStatus = {
  PENDING: "PENDING",
  IN_PROGRESS: "IN_PROGRESS",
  REVIEW: "REVIEW",
  COMPLETED: "COMPLETED",
} as const;
export type StockAuditStatus = (typeof StockAuditStatus)[keyof typeof StockAuditStatus];

// `task_type` of `StockAudit`; AUDIT is the default.
export const StockTaskType = {
  AUDIT: "AUDIT",
  RECEIPT: "RECEIPT",
} as const;
export type StockTaskType = (typeof StockTaskType)[keyof typeof StockTaskType];

export const stockTaskTypeLabels: Record<StockTaskType, string> = {
  AUDIT: "Auditoría Normal",
  RECEIPT: "Ingreso de Proveedor",
};

// The client-side tag of a merged inventory activity entry.
export const ActivityType = {
  TRANSACTION: "TRANSACTION",
  AUDIT: "AUDIT",
} as const;
export type ActivityType = (typeof ActivityType)[keyof typeof ActivityType];
