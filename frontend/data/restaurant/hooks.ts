import { queryOptions, useQuery } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { isPresentId } from "@/data/ids";
import { useInvalidatingMutation } from "@/data/mutations";
import { restaurantKeys } from "./keys";
import {
  createRestaurantZone,
  getRestaurantTables,
  getRestaurantZones,
  getTableOrderHistory,
  saveZoneLayout,
} from "./service";
import type { ZoneLayoutInput } from "./types";

type Id = number | null | undefined;

export function restaurantZonesQuery(client: BackendClient, businessId: Id) {
  return queryOptions({
    queryKey: restaurantKeys.zones(businessId ?? 0),
    queryFn: () => getRestaurantZones(client, Number(businessId)),
    enabled: isPresentId(businessId),
  });
}

export function useRestaurantZones(client: BackendClient, businessId: Id) {
  return useQuery(restaurantZonesQuery(client, businessId));
}

// The point of sale passes no business id while the table module is off.
export function restaurantTablesQuery(client: BackendClient, businessId: Id) {
  return queryOptions({
    queryKey: restaurantKeys.tables(businessId ?? 0),
    queryFn: () => getRestaurantTables(client, Number(businessId)),
    enabled: isPresentId(businessId),
  });
}

export function useRestaurantTables(client: BackendClient, businessId: Id) {
  return useQuery(restaurantTablesQuery(client, businessId));
}

export function tableOrderHistoryQuery(
  client: BackendClient,
  tableId: Id,
  page = 0,
  pageSize = 10,
) {
  return queryOptions({
    queryKey: [...restaurantKeys.tableOrders(tableId ?? 0), page, pageSize] as const,
    queryFn: () => getTableOrderHistory(client, Number(tableId), page, pageSize),
    enabled: isPresentId(tableId),
  });
}

export function useTableOrderHistory(client: BackendClient, tableId: Id, page = 0, pageSize = 10) {
  return useQuery(tableOrderHistoryQuery(client, tableId, page, pageSize));
}

export function useCreateRestaurantZone(client: BackendClient) {
  return useInvalidatingMutation(
    (zone: { businessId: number; name: string }) => createRestaurantZone(client, zone),
    (zone) => [restaurantKeys.zones(zone.businessId)],
  );
}

export function useSaveZoneLayout(client: BackendClient) {
  return useInvalidatingMutation(
    (layout: ZoneLayoutInput) => saveZoneLayout(client, layout),
    (layout) => [restaurantKeys.tables(layout.businessId)],
  );
}
