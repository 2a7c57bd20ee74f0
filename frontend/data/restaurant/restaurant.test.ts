import { describe, expect, it } from "vitest";
import { records } from "@/test/backend-records";
import {
  createServiceBackend,
  itFailsWithTheBackendError,
  itMakesKeys,
  itMakesQueries,
  itRefreshes,
  itSendsEachCase,
  type ServiceCase,
} from "@/test/service-cases";
import {
  restaurantTablesQuery,
  restaurantZonesQuery,
  tableOrderHistoryQuery,
  useCreateRestaurantZone,
  useSaveZoneLayout,
} from "./hooks";
import { restaurantKeys } from "./keys";
import * as restaurant from "./service";

const TABLE_COLUMNS = '"business_id","zone_id","name","grid_x","grid_y","is_active"';

const backend = createServiceBackend();
const { fake, client } = backend;

const table = (id: number, name: string) =>
  records.table({ id, business_id: 7, zone_id: 2, name, grid_x: id, grid_y: 0 });
const link = (tableId: number, orderId: number, status: string | null, diners = 2) => ({
  table_id: tableId,
  order_id: orderId,
  diners_count: diners,
  Order: { status_id: 1, Status: status === null ? null : { name: status } },
});

const cases: ServiceCase[] = [
  [
    "zones in id order",
    (c) => restaurant.getRestaurantZones(c, 7),
    [{ body: [records.zone({ id: 2 })] }],
    [{ call: "GET Module_RestaurantZone?select=*&business_id=eq.7&order=id.asc" }],
    [records.zone({ id: 2 })],
  ],
  [
    "a new zone",
    (c) => restaurant.createRestaurantZone(c, { businessId: 7, name: "Terraza" }),
    [{ body: records.zone({ id: 3, name: "Terraza" }) }],
    [
      {
        call: "POST Module_RestaurantZone?select=*",
        body: { business_id: 7, name: "Terraza" },
        prefer: "return=representation",
        single: true,
      },
    ],
    records.zone({ id: 3, name: "Terraza" }),
  ],
  [
    "tables: only the newest order of each of these tables counts",
    (c) => restaurant.getRestaurantTables(c, 7),
    [
      { body: [table(1, "M1"), table(2, "M2"), table(3, "M3")] },
      {
        body: [
          link(1, 50, "COMPLETED"),
          link(2, 45, null, 4),
          link(1, 40, "PENDING"),
          link(3, 30, "CANCELLED"),
        ],
      },
    ],
    [
      { call: "GET Module_RestaurantTable?select=*&business_id=eq.7&is_active=eq.true" },
      {
        call:
          "GET Module_RestaurantOrder?select=diners_count,order_id,table_id," +
          "Order!order_id(status_id,Status!status_id(name))&table_id=in.(1,2,3)&order=order_id.desc",
      },
    ],
    [
      { ...table(1, "M1"), active_order: null },
      { ...table(2, "M2"), active_order: { order_id: 45, diners_count: 4, status: "PENDING" } },
      { ...table(3, "M3"), active_order: null },
    ],
  ],
  [
    "no tables: no links are read",
    (c) => restaurant.getRestaurantTables(c, 7),
    [{ body: [] }],
    [{ call: "GET Module_RestaurantTable?select=*&business_id=eq.7&is_active=eq.true" }],
    [],
  ],
  [
    "a table's history, page 1 of 10: rows 10 to 19",
    (c) => restaurant.getTableOrderHistory(c, 9, 1, 10),
    [
      {
        headers: { "content-range": "10-10/11" },
        body: [
          {
            order_id: 50,
            diners_count: 3,
            Order: { id: 50, local_id: 12, created_at: "t", total_amount: 900, Status: null },
          },
          {
            order_id: 49,
            diners_count: null,
            Order: [{ id: 49, local_id: null, created_at: "t", total_amount: 0, Status: [] }],
          },
        ],
      },
    ],
    [
      {
        call:
          "GET Module_RestaurantOrder?select=order_id,diners_count,Order!order_id(id,local_id," +
          "created_at,total_amount,status_id,Status!status_id(name))&table_id=eq.9" +
          "&order=order_id.desc&offset=10&limit=10",
        prefer: "count=exact",
      },
    ],
    {
      count: 11,
      data: [
        {
          order_id: 50,
          local_id: 12,
          created_at: "t",
          total_amount: 900,
          status: "PENDING",
          diners_count: 3,
        },
        {
          order_id: 49,
          local_id: null,
          created_at: "t",
          total_amount: 0,
          status: "PENDING",
          diners_count: null,
        },
      ],
    },
  ],
  [
    "saving a zone: M1 removed, old M2 back in place, M4 new, M3 moved",
    (c) =>
      restaurant.saveZoneLayout(c, {
        businessId: 7,
        zoneId: 2,
        tables: [
          { name: "M2", grid_x: 1, grid_y: 1 },
          { name: "M4", grid_x: 2, grid_y: 2 },
          { name: "M3", grid_x: 0, grid_y: 0 },
        ],
      }),
    [
      {
        body: [
          { id: 1, name: "M1", grid_x: 0, grid_y: 0, is_active: true },
          { id: 2, name: "M2", grid_x: 5, grid_y: 5, is_active: false },
          { id: 3, name: "M3", grid_x: 1, grid_y: 0, is_active: true },
        ],
      },
      {},
      { status: 201 },
      { status: 201 },
    ],
    [
      {
        call:
          "GET Module_RestaurantTable?select=id,name,grid_x,grid_y,is_active" +
          "&business_id=eq.7&zone_id=eq.2",
      },
      { call: "PATCH Module_RestaurantTable?id=in.(1)", body: { is_active: false } },
      {
        call: `POST Module_RestaurantTable?columns=${TABLE_COLUMNS}`,
        body: [{ business_id: 7, zone_id: 2, name: "M4", grid_x: 2, grid_y: 2, is_active: true }],
      },
      {
        call: `POST Module_RestaurantTable?columns="id",${TABLE_COLUMNS}`,
        body: [
          { id: 2, business_id: 7, zone_id: 2, name: "M2", grid_x: 1, grid_y: 1, is_active: true },
          { id: 3, business_id: 7, zone_id: 2, name: "M3", grid_x: 0, grid_y: 0, is_active: true },
        ],
        prefer: "resolution=merge-duplicates",
      },
    ],
    true,
  ],
];

describe("restaurant services", () => {
  itSendsEachCase(backend, cases);

  itFailsWithTheBackendError(backend, cases);

  it("fails when the links of the tables cannot be read", async () => {
    fake.respond({ body: [table(1, "M1")] }, { status: 500, body: { message: "links down" } });
    await expect(restaurant.getRestaurantTables(client, 7)).rejects.toMatchObject({
      message: "links down",
    });
  });
});

describe("restaurant keys and queries", () => {
  itMakesKeys([
    [restaurantKeys.all, ["restaurant"]],
    [restaurantKeys.zones(7), ["restaurant", "zones", 7]],
    [restaurantKeys.tables(7), ["restaurant", "tables", 7]],
    [restaurantKeys.tableOrders(9), ["restaurant", "tableOrders", 9]],
  ]);

  itMakesQueries([
    [restaurantZonesQuery(client, 7), ["restaurant", "zones", 7], true],
    [restaurantZonesQuery(client, undefined), ["restaurant", "zones", 0], false],
    [restaurantTablesQuery(client, null), ["restaurant", "tables", 0], false],
    [tableOrderHistoryQuery(client, 9), ["restaurant", "tableOrders", 9, 0, 10], true],
    [tableOrderHistoryQuery(client, 9, 2, 5), ["restaurant", "tableOrders", 9, 2, 5], true],
    [tableOrderHistoryQuery(client, null), ["restaurant", "tableOrders", 0, 0, 10], false],
  ]);
});

describe("restaurant mutations refresh", () => {
  const seeded = [
    restaurantKeys.zones(7),
    restaurantKeys.zones(8),
    restaurantKeys.tables(7),
    restaurantKeys.tableOrders(9),
  ];
  itRefreshes(backend, seeded, [
    [
      "a new zone",
      () => useCreateRestaurantZone(client),
      { businessId: 7, name: "Z" },
      [{ body: records.zone() }],
      [seeded[0]],
    ],
    [
      "a saved layout",
      () => useSaveZoneLayout(client),
      { businessId: 7, zoneId: 2, tables: [] },
      [{ body: [] }],
      [seeded[2]],
    ],
  ]);
});
