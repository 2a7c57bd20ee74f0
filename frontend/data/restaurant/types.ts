// Floor-plan rows of the restaurant module and the table states the screens draw.

export interface RestaurantZone {
  id: number;
  business_id: number;
  name: string;
}

export interface RestaurantTable {
  id: number;
  business_id: number;
  zone_id: number;
  name: string;
  grid_x: number;
  grid_y: number;
  is_active: boolean;
}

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
  local_id: number | null;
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
