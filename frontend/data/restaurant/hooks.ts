import { queryOptions, useQuery } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { isPresentId, type MaybeId } from "@/data/ids";
import { useInvalidatingMutation } from "@/data/mutations";
import { idQuery } from "@/data/queries";
import { restaurantKeys } from "./keys";
import {
  createRestaurantZone,
  getRestaurantTables,
  getRestaurantZones,
  getTableOrderHistory,
  saveZoneLayout,
} from "./service";
import type { ZoneLayoutInput } from "./types";

export const restaurantZonesQuery = idQuery(restaurantKeys.zones, getRestaurantZones);

export function useRestaurantZones(client: BackendClient, businessId: MaybeId) {
  return useQuery(restaurantZonesQuery(client, businessId));
}

// The point of sale passes no business id while the table module is off.
export const restaurantTablesQuery = idQuery(restaurantKeys.tables, getRestaurantTables);

export function useRestaurantTables(client: BackendClient, businessId: MaybeId) {
  return useQuery(restaurantTablesQuery(client, businessId));
}

export function tableOrderHistoryQuery(
  client: BackendClient,
  tableId: MaybeId,
  page = 0,
  pageSize = 10,
) {
  return queryOptions({
    queryKey: [...restaurantKeys.tableOrders(tableId ?? 0), page, pageSize] as const,
    queryFn: () => getTableOrderHistory(client, Number(tableId), page, pageSize),
    enabled: isPresentId(tableId),
  });
}

export function useTableOrderHistory(
  client: BackendClient,
  tableId: MaybeId,
  page = 0,
  pageSize = 10,
) {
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
