// `job_type` of `OrderPrintJob`: a customer receipt or a kitchen ticket.
export const PrintJobType = {
  CUSTOMER_RECEIPT: "CUSTOMER_RECEIPT",
  COMANDA: "COMANDA",
} as const;
export type PrintJobType = (typeof PrintJobType)[keyof typeof PrintJobType];

// `status` of `OrderPrintJob`: queued, claimed or printed, failed.
export const PrintJobStatus = {
  PENDING: "PENDING",
  PRINTED: "PRINTED",
  FAILED: "FAILED",
} as const;
export type PrintJobStatus = (typeof PrintJobStatus)[keyof typeof PrintJobStatus];
