export const restaurantKeys = {
  all: ["restaurant"] as const,
  zones: (businessId: number) => [...restaurantKeys.all, "zones", businessId] as const,
  tables: (businessId: number) => [...restaurantKeys.all, "tables", businessId] as const,
  tableOrders: (tableId: number) => [...restaurantKeys.all, "tableOrders", tableId] as const,
};
