import { describe, expect, it } from "vitest";
import type { RestaurantTable } from "@/data/restaurant/types";
import {
  layoutOf,
  nextTableName,
  placeTable,
  removeTable,
  type TableLayoutEntry,
} from "./floor-layout";

const entry = (name: string, grid_x = 0, grid_y = 0): TableLayoutEntry => ({
  business_id: 42,
  zone_id: 1,
  name,
  grid_x,
  grid_y,
});

describe("the floor layout", () => {
  it.each<[string, string[], string]>([
    ["an empty zone", [], "Mesa 1"],
    ["numbered tables", ["Mesa 1", "Mesa 2", "Mesa 3"], "Mesa 4"],
    ["a gap left by a removed table", ["Mesa 1", "Mesa 3"], "Mesa 4"],
    ["other names and letter case", ["Barra", "mesa   7", "Mesa 2b"], "Mesa 8"],
  ])("names the next table after %s", (_, names, expected) => {
    expect(nextTableName(names.map((name) => entry(name)))).toBe(expected);
  });

  it("adds a table to an empty cell and removes it from its cell", () => {
    const three = [entry("Mesa 1", 0, 0), entry("Mesa 2", 1, 0), entry("Mesa 3", 2, 0)];
    const withoutTwo = removeTable(three, 0, 1);
    expect(withoutTwo.map((table) => table.name)).toEqual(["Mesa 1", "Mesa 3"]);
    expect(placeTable(withoutTwo, 5, 10, 42, 1).at(-1)).toEqual(entry("Mesa 4", 10, 5));
  });

  it("draws only the chosen zone's tables, numbered apart from other zones", () => {
    const table = (id: number, zone_id: number, name: string): RestaurantTable => ({
      id,
      business_id: 42,
      zone_id,
      name,
      grid_x: id,
      grid_y: 0,
      is_active: true,
    });
    const layout = layoutOf([table(1, 1, "Mesa 1"), table(2, 2, "Mesa 9")], 1);
    expect(layout).toEqual([entry("Mesa 1", 1, 0)]);
    expect(nextTableName(layout)).toBe("Mesa 2");
  });
});
