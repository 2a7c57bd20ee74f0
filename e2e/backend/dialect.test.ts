// @vitest-environment node
import type { SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Row } from "./dialect/schema";
import { type Backend, startBackend } from "./server";
import { connect } from "./testing";

// Expected rows are read off the seeded demo data (seed.ts): shop 1 sells items 1-12,
// shop 2 sells items 1, 2, 3 and 11; branch 1 keeps stock of items 1-6 and 10-12.
let backend: Backend;
let admin: SupabaseClient;

beforeAll(async () => {
  backend = await startBackend({ port: 0 });
  admin = (await connect(backend, "123456", "1234")).client;
});

afterAll(async () => {
  await backend.close();
});

type Query = (
  client: SupabaseClient,
) => PromiseLike<{ data: unknown; error: unknown; count?: number | null }>;

describe("reads through the backend client", () => {
  const cases: { name: string; query: Query; data: unknown; count?: number }[] = [
    {
      name: "a required embed filtered by its alias restricts the outer rows",
      query: (c) =>
        c
          .from("Item")
          .select("id, name, shop_items:ShopItem!inner(shop_id)")
          .eq("shop_items.shop_id", 2)
          .order("name"),
      data: [
        { id: 11, name: "Aceite de Oliva 500 ml", shop_items: [{ shop_id: 2 }] },
        { id: 2, name: "Agua Mineral 1,5 L", shop_items: [{ shop_id: 2 }] },
        { id: 3, name: "Alfajor de Chocolate", shop_items: [{ shop_id: 2 }] },
        { id: 1, name: "Coca-Cola 500 ml", shop_items: [{ shop_id: 2 }] },
      ],
    },
    {
      name: "an exact count beside a page of rows",
      query: (c) =>
        c
          .from("Item")
          .select("id, ShopItem!inner(shop_id)", { count: "exact" })
          .eq("ShopItem.shop_id", 1)
          .eq("is_active", true)
          .order("id")
          .range(2, 3),
      data: [
        { id: 3, ShopItem: [{ shop_id: 1 }] },
        { id: 4, ShopItem: [{ shop_id: 1 }] },
      ],
      count: 15,
    },
    {
      name: "a filter on a required to-one embed keeps only matching parents",
      query: (c) =>
        c.from("Item").select("name, kind:ItemKind!inner(name)").eq("kind.name", "COMBO"),
      data: [{ name: "Combo Desayuno", kind: { name: "COMBO" } }],
    },
    {
      name: "a filter on an optional to-one embed only empties it",
      query: (c) =>
        c
          .from("Item")
          .select("id, category:ItemCategory(name)")
          .eq("id", 1)
          .eq("category.name", "Almacén"),
      data: [{ id: 1, category: null }],
    },
    {
      name: "an or-list with a quoted value holding a comma",
      query: (c) =>
        c.from("Item").select("id").or('name.ilike."%1,5%",barcode.ilike.%0997%').order("id"),
      data: [{ id: 1 }, { id: 2 }],
    },
    {
      name: "escaped LIKE wildcards match literally",
      query: (c) => c.from("Item").select("id").ilike("name", "%1\\_5%"),
      data: [],
    },
    {
      name: "not in, with a range of ids",
      query: (c) => c.from("Item").select("id").not("id", "in", "(1,2,3)").lte("id", 5).order("id"),
      data: [{ id: 4 }, { id: 5 }],
    },
    {
      name: "gt and lt on integers",
      query: (c) =>
        c.from("Item").select("id").gt("price", 900000).lt("price", 1500000).order("id"),
      data: [{ id: 4 }, { id: 11 }],
    },
    {
      name: "is null, descending order and a to-many embed",
      query: (c) =>
        c
          .from("VariantGroup")
          .select("id, options:VariantOption(name)")
          .is("custom_item_id", null)
          .order("id", { ascending: false }),
      data: [
        { id: 2, options: [{ name: "Shot extra" }, { name: "Leche de almendras" }] },
        { id: 1, options: [{ name: "Chico" }, { name: "Mediano" }, { name: "Grande" }] },
      ],
    },
    {
      name: "ordering by a column of an embedded row, with a limit",
      query: (c) =>
        c
          .from("BranchItem")
          .select("item_id, item:Item!inner(name)")
          .eq("branch_id", 1)
          .order("item(name)", { ascending: false })
          .limit(3),
      data: [
        { item_id: 12, item: { name: "Vino Tinto Suelto" } },
        { item_id: 4, item: { name: "Queso Cremoso" } },
        { item_id: 6, item: { name: "Pan Francés" } },
      ],
    },
    {
      name: "foreign-key hints pick between two relations to the same table",
      query: (c) =>
        c
          .from("PosShift")
          .select(
            "id, opened_by:PosOperator!shift_op_open_fkey(name), closed_by:PosOperator!PosShift_closed_by_operator_id_fkey(name)",
          ),
      data: [{ id: 1, opened_by: { name: "Carlos Cajero" }, closed_by: { name: "Carlos Cajero" } }],
    },
    {
      name: "a column hint on a to-many embed and nested embeds",
      query: (c) =>
        c
          .from("Item")
          .select(
            "components:ItemCombo!combo_item_id(quantity, component:Item!component_item_id(name))",
          )
          .eq("id", 9),
      data: [
        {
          components: [
            { quantity: 1, component: { name: "Café" } },
            { quantity: 2, component: { name: "Medialuna" } },
          ],
        },
      ],
    },
    {
      name: "an optional single row that does not exist",
      query: (c) =>
        c
          .from("Module_RestaurantOrder")
          .select("table_id, diners_count")
          .eq("order_id", 1)
          .maybeSingle(),
      data: null,
    },
    {
      name: "a filter on a text inside a json column, and on a json value there",
      query: (c) =>
        c
          .from("Order")
          .select("local_id")
          .eq("metadata->posContext->>customerNameAdhoc", "Marta")
          .not("metadata->posContext->customerNameAdhoc", "is", null),
      data: [{ local_id: 1003 }],
    },
    {
      name: "a single row",
      query: (c) => c.from("Terminal").select("name, require_cash_session").eq("id", 2).single(),
      data: { name: "Caja 2", require_cash_session: false },
    },
  ];

  it.each(cases)("$name", async ({ query, data, count }) => {
    const result = await query(admin);
    expect(result.error).toBeNull();
    expect(result.data).toEqual(data);
    if (count !== undefined) expect(result.count).toBe(count);
  });

  it("reports the backend's error code for a single row that is missing", async () => {
    const { data, error } = await admin.from("Terminal").select("id").eq("id", 99).single();
    expect(data).toBeNull();
    expect(error).toMatchObject({ code: "PGRST116", details: "The result contains 0 rows" });
  });
});

describe("writes through the backend client", () => {
  it("inserts a list: a key missing from one row is null, or its default when asked", async () => {
    const rows = [
      { business_id: 1, name: "Limpieza" },
      { business_id: 1, name: "Kiosco", is_active: false },
    ];
    const nulls = await admin.from("ItemCategory").insert(rows).select("name, is_active");
    expect(nulls.error).toMatchObject({ code: "23502" });
    const { data, error } = await admin
      .from("ItemCategory")
      .insert(rows, { defaultToNull: false })
      .select("name, is_active");
    expect(error).toBeNull();
    expect(data).toEqual([
      { name: "Limpieza", is_active: true },
      { name: "Kiosco", is_active: false },
    ]);
  });

  it("upserts on the primary key and on a named conflict column", async () => {
    const first = await admin
      .from("BusinessModule")
      .upsert({ business_id: 1, plugin_code: "TABLE_MANAGEMENT", is_active: false, settings: {} })
      .select()
      .single();
    expect(first.error).toBeNull();
    expect(first.data).toMatchObject({ plugin_code: "TABLE_MANAGEMENT", is_active: false });
    expect(backend.rows("BusinessModule")).toHaveLength(1);

    const option = await admin
      .from("VariantOption")
      .upsert(
        [{ id: 1, group_id: 1, name: "Pequeño", price_delta: 0, sort_order: 0, is_active: true }],
        { onConflict: "id" },
      )
      .select("id, name");
    expect(option.data).toEqual([{ id: 1, name: "Pequeño" }]);

    const bad = await admin
      .from("VariantOption")
      .upsert({ group_id: 1, name: "x" }, { onConflict: "name" });
    expect(bad.error).toMatchObject({ code: "42P10" });
  });

  it("updates and deletes only the filtered rows, returning them", async () => {
    const updated = await admin
      .from("PriceList")
      .update({ name: "Mayorista 2" })
      .eq("id", 1)
      .select("id, name, is_default")
      .single();
    expect(updated.data).toEqual({ id: 1, name: "Mayorista 2", is_default: false });
    const deleted = await admin.from("VariantOption").delete().eq("group_id", 2).select("name");
    expect(deleted.data).toEqual([{ name: "Shot extra" }, { name: "Leche de almendras" }]);
    expect(backend.rows("VariantOption").filter((row) => row.group_id === 2)).toEqual([]);
  });

  it("refuses to delete a row other rows still point at", async () => {
    const { error } = await admin.from("VariantGroup").delete().eq("id", 1);
    expect(error).toMatchObject({ code: "23503" });
    expect(backend.rows("VariantGroup").map((row) => row.id)).toContain(1);
  });

  it("a conditional update that matches nothing answers PGRST116 and changes nothing", async () => {
    const { data, error } = await admin
      .from("Item")
      .update({ name: "x" })
      .eq("id", 1)
      .eq("is_active", false)
      .select()
      .single();
    expect(data).toBeNull();
    expect(error).toMatchObject({ code: "PGRST116" });
    expect(backend.rows("Item").find((row) => row.id === 1)?.name).toBe("Coca-Cola 500 ml");
  });
});

describe("transactions", () => {
  it("undo every insert, update and delete of a failed one, in each table it wrote", () => {
    const { db } = backend;
    const snapshot = (table: string) => structuredClone(db.read(table));
    const before = {
      items: snapshot("Item"),
      groups: snapshot("VariantGroup"),
      offers: snapshot("ShopItem"),
    };
    const nextItem = () => db.insert("Item", { business_id: 1, name: "probe" }).id;
    const firstId = nextItem();
    db.delete("Item", db.read("Item").find((row) => row.id === firstId) as Row);
    const afterProbe = snapshot("Item");
    expect(() =>
      db.transaction(() => {
        db.update("Item", db.read("Item")[0] as Row, { name: "cambiado" });
        db.insert("Item", { business_id: 1, name: "nuevo" });
        db.insert("VariantGroup", { business_id: 1, name: "nuevo grupo" });
        db.delete("ShopItem", db.read("ShopItem")[0] as Row);
        throw new Error("falla");
      }),
    ).toThrow("falla");
    expect(snapshot("Item")).toEqual(afterProbe);
    expect(snapshot("VariantGroup")).toEqual(before.groups);
    expect(snapshot("ShopItem")).toEqual(before.offers);
    // The sequence is undone too: the next row takes the id the failed insert had taken.
    expect(nextItem()).toBe(Number(firstId) + 1);
    expect(before.items.length).toBe(afterProbe.length);
  });
});

describe("raw requests", () => {
  const get = (path: string, headers: Record<string, string> = {}) =>
    fetch(`${backend.url}/rest/v1/${path}`, {
      headers: { apikey: backend.anonKey, Authorization: `Bearer ${backend.anonKey}`, ...headers },
    });
  let adminToken: string;
  beforeAll(async () => {
    adminToken = (await connect(backend, "654321", "1234")).operatorToken ?? "";
  });
  const asAdmin = (path: string, headers: Record<string, string> = {}) =>
    get(path, { Authorization: `Bearer ${adminToken}`, ...headers });

  const cases: {
    name: string;
    request: () => Promise<Response>;
    status: number;
    body?: unknown;
    range?: string;
  }[] = [
    {
      name: "one object asked for, several rows found",
      request: () => asAdmin("Terminal?select=id", { Accept: "application/vnd.pgrst.object+json" }),
      status: 406,
      body: { code: "PGRST116", details: "The result contains 2 rows" },
    },
    {
      name: "an exact count with limit and offset",
      request: () =>
        asAdmin("Status?select=id&order=id&limit=2&offset=1", { Prefer: "count=exact" }),
      status: 206,
      body: [{ id: 2 }, { id: 3 }],
      range: "1-2/7",
    },
    {
      name: "a Range header without a count",
      request: () => asAdmin("Status?select=name&order=id", { Range: "0-1" }),
      status: 200,
      body: [{ name: "PENDING" }, { name: "CONFIRMED" }],
      range: "0-1/*",
    },
    {
      name: "an empty page with its count",
      request: () => asAdmin("Status?select=id&offset=50&limit=10", { Prefer: "count=exact" }),
      status: 200,
      body: [],
      range: "*/7",
    },
    {
      name: "no API key",
      request: () => fetch(`${backend.url}/rest/v1/Status`),
      status: 401,
      body: { message: "No API key found in request" },
    },
    {
      name: "a wrong API key",
      request: () => get("Status", { apikey: "nope" }),
      status: 401,
      body: { message: "Invalid API key" },
    },
    {
      name: "an unknown bearer token",
      request: () => get("Status", { Authorization: "Bearer forged" }),
      status: 401,
      body: { code: "401" },
    },
    {
      name: "the anonymous key reads no terminal",
      request: () => get("Terminal?select=id"),
      status: 401,
      body: { code: "401" },
    },
    {
      name: "an ambiguous embed",
      request: () => asAdmin("Item?select=id,ItemCombo(id)"),
      status: 300,
      body: { code: "PGRST201" },
    },
    {
      name: "an unknown column",
      request: () => asAdmin("Item?select=id,colour"),
      status: 400,
      body: { code: "42703" },
    },
    {
      name: "an unknown table",
      request: () => asAdmin("Items?select=id"),
      status: 404,
      body: { code: "PGRST205" },
    },
    {
      name: "a filter on an embed that is not selected",
      request: () => asAdmin("Item?select=id&kind.name=eq.COMBO"),
      status: 400,
      body: { code: "PGRST108" },
    },
  ];

  it.each(cases)("$name", async ({ request, status, body, range }) => {
    const response = await request();
    expect(response.status).toBe(status);
    if (range) expect(response.headers.get("content-range")).toBe(range);
    if (body !== undefined) {
      const json: unknown = await response.json();
      expect(json).toMatchObject(body as object);
    }
  });

  it("refuses an update or delete without a filter", async () => {
    for (const method of ["PATCH", "DELETE"]) {
      const response = await fetch(`${backend.url}/rest/v1/ItemCategory`, {
        method,
        headers: {
          apikey: backend.anonKey,
          Authorization: `Bearer ${adminToken}`,
          "Content-Type": "application/json",
        },
        body: method === "PATCH" ? JSON.stringify({ name: "x" }) : undefined,
      });
      expect(response.status).toBe(400);
      expect(await response.json()).toMatchObject({ code: "21000" });
    }
  });

  it("answers a browser's preflight", async () => {
    const response = await fetch(`${backend.url}/rest/v1/Item`, {
      method: "OPTIONS",
      headers: {
        Origin: "http://127.0.0.1:5173",
        "Access-Control-Request-Headers": "apikey,authorization,prefer",
      },
    });
    expect(response.status).toBe(204);
    expect(response.headers.get("access-control-allow-origin")).toBe("*");
    expect(response.headers.get("access-control-allow-headers")).toBe(
      "apikey,authorization,prefer",
    );
  });
});
