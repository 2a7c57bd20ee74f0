export const integrationKeys = {
  all: ["integrations"] as const,
  plugins: ["integrations", "plugins"] as const,
  business: (businessId: number) => [...integrationKeys.all, "business", businessId] as const,
  businessModules: (businessId: number) =>
    [...integrationKeys.all, "business-modules", businessId] as const,
};
