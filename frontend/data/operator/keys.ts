export interface OperatorListParams {
  businessId: number;
}

export const operatorKeys = {
  all: ["operators"] as const,
  list: ["operators", "list"] as const,
  filter: (params: OperatorListParams) => [...operatorKeys.list, params] as const,
  detail: (operatorId: number) => [...operatorKeys.all, "detail", operatorId] as const,
};
