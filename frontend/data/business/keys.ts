export const businessKeys = {
  all: ["businesses"] as const,
  detail: (businessId: number) => [...businessKeys.all, "detail", businessId] as const,
  types: ["businesses", "types"] as const,
};
