import { describe, expect, it } from "vitest";
import { catalogSearchSchema, idFilter, withFilter, withSort } from "./catalog-search";

describe("catalogSearchSchema", () => {
  it.each([
    [{}, { search: "", category: "", kind: "", page: 1, pageSize: 50 }],
    [
      {
        search: "coca",
        category: 3,
        kind: "2",
        page: 4,
        pageSize: 20,
        sortBy: "price",
        sortDirection: "asc",
      },
      {
        search: "coca",
        category: "3",
        kind: "2",
        page: 4,
        pageSize: 20,
        sortBy: "price",
        sortDirection: "asc",
      },
    ],
    // Each value that does not validate falls back to its own default.
    [
      { search: 5, page: 0, pageSize: "x", sortBy: "created_at", sortDirection: "up" },
      { search: "", category: "", kind: "", page: 1, pageSize: 50 },
    ],
  ])("reads %j", (raw, expected) => {
    expect(catalogSearchSchema.parse(raw)).toEqual(expected);
  });
});

describe("search changes", () => {
  const current = { search: "coca", category: "3", page: 4, pageSize: 50 };

  it.each([
    ["kind", "2", { search: "coca", category: "3", kind: "2", page: 1, pageSize: 50 }],
    ["search", "", { category: "3", page: 1, pageSize: 50 }],
    ["category", undefined, { search: "coca", page: 1, pageSize: 50 }],
    // Paging keeps the filters.
    ["page", 7, { search: "coca", category: "3", page: 7, pageSize: 50 }],
  ] as const)("setting %s to %j", (key, value, expected) => {
    expect(withFilter(current, key, value)).toEqual(expected);
  });

  it("a new order goes back to the first page", () => {
    expect(withSort(current, "price", "desc")).toEqual({
      ...current,
      sortBy: "price",
      sortDirection: "desc",
      page: 1,
    });
  });

  it.each([
    ["12", 12],
    ["", undefined],
    ["abc", undefined],
    ["0", undefined],
  ])("reads the id filter %j as %j", (text, id) => {
    expect(idFilter(text)).toBe(id);
  });
});
