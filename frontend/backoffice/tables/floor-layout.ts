// The drawing of one zone while it is edited: which cell holds which table, and the name a
// new table takes.
import type { RestaurantTable } from "@/data/restaurant/types";

export const floorRows = 6;
export const floorColumns = 11;

export interface TableLayoutEntry {
  business_id: number;
  zone_id: number;
  name: string;
  grid_x: number;
  grid_y: number;
}

export function layoutOf(tables: readonly RestaurantTable[], zoneId: number): TableLayoutEntry[] {
  return tables
    .filter((table) => table.zone_id === zoneId)
    .map(({ business_id, zone_id, name, grid_x, grid_y }) => ({
      business_id,
      zone_id,
      name,
      grid_x,
      grid_y,
    }));
}

export function entryAt<T extends { grid_x: number; grid_y: number }>(
  entries: readonly T[],
  row: number,
  column: number,
): T | undefined {
  return entries.find((entry) => entry.grid_x === column && entry.grid_y === row);
}

const NUMBERED = /^mesa\s+(\d+)$/i;

// Numbering goes on from the highest "Mesa N" of the zone, so a removed number is not reused
// by mistake for a different table.
export function nextTableName(entries: readonly TableLayoutEntry[]): string {
  const highest = entries.reduce((most, entry) => {
    const match = NUMBERED.exec(entry.name);
    return match ? Math.max(most, Number(match[1])) : most;
  }, 0);
  return `Mesa ${highest + 1}`;
}

export function placeTable(
  entries: readonly TableLayoutEntry[],
  row: number,
  column: number,
  businessId: number,
  zoneId: number,
): TableLayoutEntry[] {
  return [
    ...entries,
    {
      business_id: businessId,
      zone_id: zoneId,
      name: nextTableName(entries),
      grid_x: column,
      grid_y: row,
    },
  ];
}

export function removeTable(
  entries: readonly TableLayoutEntry[],
  row: number,
  column: number,
): TableLayoutEntry[] {
  return entries.filter((entry) => !(entry.grid_x === column && entry.grid_y === row));
}
