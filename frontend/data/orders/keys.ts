import type { OrderListParams } from "./types";

export const orderKeys = {
  all: ["orders"] as const,
  list: ["orders", "list"] as const,
  filters: (params: OrderListParams) => [...orderKeys.list, params] as const,
  details: ["orders", "detail"] as const,
  detail: (orderId: number) => [...orderKeys.details, orderId] as const,
  payments: (orderId: number) => [...orderKeys.detail(orderId), "payments"] as const,
};
