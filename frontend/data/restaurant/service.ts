import type { BackendClient } from "@/data/client";
import { z } from "zod/mini";
import { rowOf, rowsOf, unwrap } from "@/data/rows";
import {
  orderTableLinkSchema,
  restaurantTableSchema,
  restaurantZoneSchema,
  tableHistoryRowSchema,
  tableOrderLinkSchema,
  type RestaurantTableState,
  type RestaurantZone,
  type TableHistoryPage,
  type ZoneLayoutInput,
} from "./types";

const TABLES = "Module_RestaurantTable";
const TABLE_ORDERS = "Module_RestaurantOrder";
const CLOSED_STATUSES = new Set(["CANCELLED", "COMPLETED"]);

function statusName(order: { Status: { name: string | null } | null } | null): string {
  return order?.Status?.name || "PENDING";
}

export async function getRestaurantZones(
  client: BackendClient,
  businessId: number,
): Promise<RestaurantZone[]> {
  return rowsOf(
    restaurantZoneSchema,
    unwrap(
      await client
        .from("Module_RestaurantZone")
        .select("*")
        .eq("business_id", businessId)
        .order("id", { ascending: true }),
    ),
  );
}

export async function createRestaurantZone(
  client: BackendClient,
  { businessId, name }: { businessId: number; name: string },
): Promise<RestaurantZone> {
  return rowOf(
    restaurantZoneSchema,
    unwrap(
      await client
        .from("Module_RestaurantZone")
        .insert({ business_id: businessId, name })
        .select()
        .single(),
    ),
  );
}

export async function getRestaurantTables(
  client: BackendClient,
  businessId: number,
): Promise<RestaurantTableState[]> {
  const data = unwrap(
    await client.from(TABLES).select("*").eq("business_id", businessId).eq("is_active", true),
  );
  const tables = rowsOf(restaurantTableSchema, data);
  if (tables.length === 0) return [];

  // Only the links of these tables: reading every link the terminal may see would pull in
  // other businesses' orders and grow with the whole history.
  const linkData = unwrap(
    await client
      .from(TABLE_ORDERS)
      .select("diners_count, order_id, table_id, Order!order_id(status_id, Status!status_id(name))")
      .in(
        "table_id",
        tables.map((table) => table.id),
      )
      .order("order_id", { ascending: false }),
  );
  const links = rowsOf(tableOrderLinkSchema, linkData);
  const newestLink = new Map<number, (typeof links)[number]>();
  for (const link of links) {
    if (!newestLink.has(link.table_id)) newestLink.set(link.table_id, link);
  }

  return tables.map((table) => {
    const link = newestLink.get(table.id);
    const status = link ? statusName(link.Order) : null;
    return {
      ...table,
      active_order:
        link && status && !CLOSED_STATUSES.has(status)
          ? { order_id: link.order_id, diners_count: link.diners_count, status }
          : null,
    };
  });
}

export async function getTableOrderHistory(
  client: BackendClient,
  tableId: number,
  page: number,
  pageSize: number,
): Promise<TableHistoryPage> {
  const answer = await client
    .from(TABLE_ORDERS)
    .select(
      `order_id, diners_count,
       Order!order_id(id, local_id, created_at, total_amount, status_id, Status!status_id(name))`,
      { count: "exact" },
    )
    .eq("table_id", tableId)
    .order("order_id", { ascending: false })
    .range(page * pageSize, (page + 1) * pageSize - 1);
  return {
    data: rowsOf(tableHistoryRowSchema, unwrap(answer)).map((row) => {
      const order = row.Order;
      return {
        order_id: row.order_id,
        local_id: order?.local_id ?? null,
        created_at: order?.created_at ?? null,
        total_amount: order?.total_amount ?? null,
        status: statusName(order),
        diners_count: row.diners_count,
      };
    }),
    count: answer.count ?? 0,
  };
}

// Tables are matched by name, so a save that failed part-way converges on the next save
// of the same drawing.
export async function saveZoneLayout(
  client: BackendClient,
  { businessId, zoneId, tables }: ZoneLayoutInput,
): Promise<true> {
  const data = unwrap(
    await client
      .from(TABLES)
      .select("id, name, grid_x, grid_y, is_active")
      .eq("business_id", businessId)
      .eq("zone_id", zoneId),
  );
  const existing = rowsOf(
    z.pick(restaurantTableSchema, {
      id: true,
      name: true,
      grid_x: true,
      grid_y: true,
      is_active: true,
    }),
    data,
  );

  const givenNames = new Set(tables.map((table) => table.name));
  const removedIds = existing
    .filter((row) => row.is_active && !givenNames.has(row.name))
    .map((row) => row.id);
  if (removedIds.length > 0) {
    unwrap(await client.from(TABLES).update({ is_active: false }).in("id", removedIds));
  }

  // Of two rows with one name, the active one is the table on the plan.
  const byName = new Map<string, (typeof existing)[number]>();
  for (const row of existing) {
    const known = byName.get(row.name);
    if (!known || (!known.is_active && row.is_active)) byName.set(row.name, row);
  }
  const placed = tables.map((table) => ({
    business_id: businessId,
    zone_id: zoneId,
    name: table.name,
    grid_x: table.grid_x,
    grid_y: table.grid_y,
    is_active: true,
  }));
  const added = placed.filter((table) => !byName.has(table.name));
  const moved = placed.flatMap((table) => {
    const row = byName.get(table.name);
    return row ? [{ id: row.id, ...table }] : [];
  });
  if (added.length > 0) {
    unwrap(await client.from(TABLES).insert(added));
  }
  if (moved.length > 0) {
    unwrap(await client.from(TABLES).upsert(moved));
  }
  return true;
}

// The table an order is linked to, with its diners; nulls when the order has no link. An
// order linked twice (the same table stored again) is read from its first link instead of
// failing on "more than one".
export async function getOrderTableLink(
  client: BackendClient,
  orderId: number,
): Promise<{ tableId: number | null; dinersCount: number | null }> {
  const { data, error } = await client
    .from(TABLE_ORDERS)
    .select("table_id, diners_count")
    .eq("order_id", orderId)
    .limit(1)
    .maybeSingle();
  if (error) throw error;
  const link = rowOf(orderTableLinkSchema, data ?? null);
  return { tableId: link?.table_id ?? null, dinersCount: link?.diners_count ?? null };
}
