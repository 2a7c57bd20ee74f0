// Floor-plan rows of the restaurant module and the table states the screens draw.
import { z } from "zod/mini";
import type { OrderNumber } from "@/data/domain";
import { orderNumberSchema } from "@/data/ids";
import { embedded, whenReadable } from "@/data/rows";

export const restaurantZoneSchema = z.object({
  id: z.number(),
  business_id: z.number(),
  name: z.string(),
});
export type RestaurantZone = z.infer<typeof restaurantZoneSchema>;

export const restaurantTableSchema = z.object({
  id: z.number(),
  business_id: z.number(),
  zone_id: z.number(),
  name: z.string(),
  grid_x: z.number(),
  grid_y: z.number(),
  is_active: z.boolean(),
});
export type RestaurantTable = z.infer<typeof restaurantTableSchema>;

// An order's status as embedded beside a table link.
const orderStatusEmbed = { Status: embedded(z.object({ name: z.nullable(z.string()) })) };

// A table's link to an order, with the order's status.
export const tableOrderLinkSchema = z.object({
  diners_count: z.nullable(z.number()),
  order_id: z.number(),
  table_id: z.number(),
  Order: embedded(z.object(orderStatusEmbed)),
});

// A row of a table's history: the link and the order it names.
export const tableHistoryRowSchema = z.object({
  order_id: z.number(),
  diners_count: whenReadable(z.number()),
  Order: embedded(
    z.object({
      ...orderStatusEmbed,
      // An order taken outside the terminals may have no number of its own; the entry then goes
      // by the order's id.
      local_id: whenReadable(orderNumberSchema),
      created_at: whenReadable(z.string()),
      // Unknown, the entry shows no amount rather than $ 0,00.
      total_amount: whenReadable(z.number()),
    }),
  ),
});

export const orderTableLinkSchema = z.nullable(
  z.object({ table_id: z.nullable(z.number()), diners_count: z.nullable(z.number()) }),
);

export interface ActiveTableOrder {
  order_id: number;
  diners_count: number | null;
  status: string;
}

export interface RestaurantTableState extends RestaurantTable {
  active_order: ActiveTableOrder | null;
}

export interface TableHistoryEntry {
  order_id: number;
  local_id: OrderNumber | null;
  created_at: string | null;
  total_amount: number | null;
  status: string;
  diners_count: number | null;
}

export interface TableHistoryPage {
  data: TableHistoryEntry[];
  count: number;
}

export interface ZoneLayoutInput {
  businessId: number;
  zoneId: number;
  tables: { name: string; grid_x: number; grid_y: number }[];
}
