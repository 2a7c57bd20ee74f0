export const terminalContextKeys = {
  all: ["terminalContext"] as const,
  detail: (businessId: number, branchId: number) =>
    [...terminalContextKeys.all, businessId, branchId] as const,
};

export const terminalKeys = {
  all: ["terminals"] as const,
  list: (businessId: number) => [...terminalKeys.all, businessId] as const,
};
