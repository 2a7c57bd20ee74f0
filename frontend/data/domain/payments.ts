// The `name` column of the backend table `PaymentMethod`: the method a payment is made with.
export const PaymentMethodName = {
  CASH: "CASH",
  TRANSFER: "TRANSFER",
  CARD: "CARD",
  MERCADO_PAGO: "MERCADO_PAGO",
  VIRTUAL_WALLET: "VIRTUAL_WALLET",
  DEBIT_CARD: "DEBIT_CARD",
  CREDIT_CARD: "CREDIT_CARD",
  CUSTOM: "CUSTOM",
} as const;
export type PaymentMethodName = (typeof PaymentMethodName)[keyof typeof PaymentMethodName];

// The shared labels. DEBIT_CARD, CREDIT_CARD and CUSTOM have none: callers show the stored
// name, or their own text, when a method is missing here.
export const paymentMethodLabels: Partial<Record<string, string>> = {
  CASH: "Efectivo",
  TRANSFER: "Transferencia",
  CARD: "Tarjeta",
  MERCADO_PAGO: "Mercado Pago",
  VIRTUAL_WALLET: "Billetera Virtual",
};
