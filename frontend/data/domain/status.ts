// Order statuses: the `name` column of the backend table `Status`, also used for payments.
export const Status = {
  PENDING: "PENDING",
  CONFIRMED: "CONFIRMED",
  IN_PROGRESS: "IN_PROGRESS",
  CANCELLED: "CANCELLED",
  READY: "READY",
  COMPLETED: "COMPLETED",
  FAILED: "FAILED",
} as const;
export type Status = (typeof Status)[keyof typeof Status];

const statusLabels: Record<Status, string> = {
  PENDING: "Pendiente",
  CONFIRMED: "Confirmado",
  IN_PROGRESS: "En Progreso",
  CANCELLED: "Cancelado",
  READY: "Listo para entrega",
  COMPLETED: "Completado",
  FAILED: "Fallido",
};

const statusBadgeClasses: Record<Status, string> = {
  PENDING:
    "bg-amber-100 text-amber-800 dark:bg-amber-900/50 dark:text-amber-400 border-amber-200 dark:border-amber-800",
  CONFIRMED:
    "bg-blue-100 text-blue-800 dark:bg-blue-900/50 dark:text-blue-400 border-blue-200 dark:border-blue-800",
  IN_PROGRESS:
    "bg-purple-100 hover:bg-purple-200 text-purple-800 dark:bg-purple-900/50 dark:text-purple-400 border-purple-200 dark:border-purple-800",
  CANCELLED: "bg-destructive/10 text-destructive border-destructive/20",
  READY:
    "bg-indigo-100 text-indigo-800 dark:bg-indigo-900/50 dark:text-indigo-400 border-indigo-200 dark:border-indigo-800",
  COMPLETED:
    "bg-green-100 text-green-800 dark:bg-green-900/50 dark:text-green-400 border-green-200 dark:border-green-800",
  FAILED: "bg-destructive/10 text-destructive border-destructive/20",
};

function isStatus(value: string): value is Status {
  return Object.hasOwn(statusLabels, value);
}

// An unknown status is shown as it is.
export function getOrderStatusLabel(status: string): string {
  return isStatus(status) ? statusLabels[status] : status;
}

// An unknown status (the stock audits pass theirs, REVIEW among them) gets the PENDING colours.
export function getOrderStatusBadgeClass(status: string): string {
  return isStatus(status) ? statusBadgeClasses[status] : statusBadgeClasses.PENDING;
}
