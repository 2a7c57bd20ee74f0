import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { asRead, records } from "@/test/backend-records";
import { TEST_BACKEND_URL, type Answer } from "@/test/fetch-fake";
import { summarizeRequests } from "@/test/request-summary";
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
  businessItemsPageQuery,
  businessItemsQuery,
  categoriesQuery,
  comboComponentsQuery,
  itemKindsQuery,
  itemVariantGroupsQuery,
  priceListsQuery,
  shopProductSearchQuery,
  shopProductsInfiniteQuery,
  useActivateItem,
  useBatchInsertItems,
  useCreateCategory,
  useCreateItem,
  useCreatePriceList,
  useCreateVariantGroup,
  useDeactivateItem,
  useDeleteCategory,
  useDeleteVariantGroup,
  useUpdateCategory,
  useUpdatePriceList,
  useUpdateVariantGroup,
  useUpsertItem,
  variantGroupsQuery,
} from "./hooks";
import {
  categoryKeys,
  comboItemKeys,
  itemKeys,
  itemKindKeys,
  itemModifierKeys,
  priceListKeys,
  shopProductKeys,
  variantGroupKeys,
} from "./keys";
import type { BackendClient } from "@/data/client";
import { AnswerShapeError, onRowsLeftOut } from "@/data/rows";
import { sendsInDoubt, useWritesInDoubt } from "@/data/stores/writes-in-doubt";
import {
  FoundInPartError,
  NOT_FOUND_YET_MESSAGE,
  UNCONFIRMED_WRITE_MESSAGE,
  UnconfirmedWriteError,
} from "@/data/write-once";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { CHECK_CATALOG } from "./look-ups";
import * as lookUps from "./look-ups";
import * as catalog from "./service";

const VARIANT_GROUP =
  "group:VariantGroup(id,name,selection_type,min_selections,max_selections,affects_price," +
  "is_required,custom_item_id,options:VariantOption(id,name,price_delta,sort_order))";
const shopProduct = (kind: string) =>
  `*,category:ItemCategory(id,name),kind:ItemKind${kind}(id,name),` +
  `shop_items:ShopItem!inner(shop_id),variant_groups:ItemVariantGroup(sort_order,${VARIANT_GROUP}),` +
  "components:ItemCombo!combo_item_id(quantity,component:Item!component_item_id(name))," +
  "global_item:GlobalItem(barcode),item_price_list:ItemPriceList(price_list_id,price_cents)";
const ADMIN_ITEM =
  "*,category:ItemCategory(id,name),kind:ItemKind(id,name),shop_items:ShopItem(shop_id)," +
  "item_price_list:ItemPriceList(price_list_id,price_cents)";
const RETURNING = "return=representation";

// A variant group as embedded in an item's links.
const embeddedGroup = (id: number, name: string, options: unknown[] | null) => ({
  id,
  name,
  selection_type: "single" as const,
  min_selections: 0,
  max_selections: 1,
  affects_price: true,
  is_required: false,
  custom_item_id: null,
  options: options as { id: number; name: string; price_delta: number; sort_order: number }[],
});
const {
  category: _category,
  kind: _kind,
  shop_items: _shops,
  item_price_list: _prices,
  ...ITEM
} = asRead(records.adminItem());

const backend = createServiceBackend();
const { fake, client } = backend;

afterEach(() => {
  vi.unstubAllGlobals();
});

const pan = { id: 4, name: "Pan", price: 300000, image_url: null };

const cases: ServiceCase[] = [
  [
    "shop page: combos, a barcode search, the second page, shaped as products",
    (c) =>
      catalog.getShopProductsPage(c, {
        shopId: 3,
        page: 2,
        pageSize: 50,
        search: " 779 ",
        categoryId: "COMBOS",
      }),
    [
      {
        headers: { "content-range": "50-50/51" },
        body: [
          records.shopProduct({
            id: 9,
            name: "Combo",
            category: [{ id: 1, name: "Bebidas" }],
            kind: { id: 2, name: "COMBO" },
            shop_items: [{ shop_id: 3 }],
            variant_groups: [
              { sort_order: 2, group: embeddedGroup(20, "B", []) },
              {
                sort_order: 1,
                group: embeddedGroup(10, "A", [
                  { id: 2, name: "y", price_delta: 50, sort_order: 1 },
                  { id: 1, name: "x", price_delta: 0, sort_order: 0 },
                ]),
              },
            ],
            components: [{ quantity: 2, component: { name: "Pan" } }],
            global_item: null,
            item_price_list: [{ price_list_id: 4, price_cents: 900 }],
          }),
        ],
      },
    ],
    [
      {
        call:
          `GET Item?select=${shopProduct("!inner")}&shop_items.shop_id=eq.3&is_active=eq.true` +
          "&barcode=ilike.%779%&kind.name=eq.COMBO&order=name.asc&offset=50&limit=50",
        prefer: "count=exact",
      },
    ],
    {
      count: 51,
      sent: 1,
      items: [
        {
          ...ITEM,
          id: 9,
          name: "Combo",
          category: { id: 1, name: "Bebidas" },
          kind: { id: 2, name: "COMBO" },
          shop_items: [{ shop_id: 3 }],
          variant_groups: [
            {
              ...embeddedGroup(10, "A", null),
              sort_order: 1,
              options: [
                { id: 1, name: "x", price_delta: 0, sort_order: 0 },
                { id: 2, name: "y", price_delta: 50, sort_order: 1 },
              ],
            },
            { ...embeddedGroup(20, "B", []), sort_order: 2 },
          ],
          combo_components: [{ quantity: 2, name: "Pan" }],
          global_item: null,
          item_price_list: [{ price_list_id: 4, price_cents: 900 }],
        },
      ],
    },
  ],
  [
    "shop page: a category, a name search, the first page; no count header counts 0",
    (c) =>
      catalog.getShopProductsPage(c, {
        shopId: 3,
        page: 1,
        pageSize: 50,
        search: "779a",
        categoryId: 12,
      }),
    [{ body: [] }],
    [
      {
        call:
          `GET Item?select=${shopProduct("")}&shop_items.shop_id=eq.3&is_active=eq.true` +
          "&name=ilike.%779a%&category_id=eq.12&order=name.asc&offset=0&limit=50",
        prefer: "count=exact",
      },
    ],
    { items: [], sent: 0, count: 0 },
  ],
  [
    "shop page: ALL filters no category",
    (c) => catalog.getShopProductsPage(c, { shopId: 3, page: 1, pageSize: 10, categoryId: "ALL" }),
    [{ body: [] }],
    [
      {
        call:
          `GET Item?select=${shopProduct("")}&shop_items.shop_id=eq.3&is_active=eq.true` +
          "&order=name.asc&offset=0&limit=10",
        prefer: "count=exact",
      },
    ],
  ],
  [
    "shop search: exact barcode hits first, then up to the limit of others without them",
    (c) => catalog.searchShopProducts(c, { shopId: 3, searchQuery: " 7790 " }),
    [
      { body: [records.shopProduct({ id: 9, name: "Exacto" })] },
      { body: [records.shopProduct({ id: 4, name: "Otro" })] },
    ],
    [
      {
        call:
          `GET Item?select=${shopProduct("")}&shop_items.shop_id=eq.3&is_active=eq.true` +
          "&barcode=eq.7790&limit=20",
      },
      {
        call:
          `GET Item?select=${shopProduct("")}&shop_items.shop_id=eq.3&is_active=eq.true` +
          '&or=(name.ilike."%7790%",barcode.ilike."%7790%",description.ilike."%7790%")' +
          "&id=not.in.(9)&limit=19",
      },
    ],
    [
      expect.objectContaining({ id: 9, name: "Exacto" }),
      expect.objectContaining({ id: 4, name: "Otro" }),
    ],
  ],
  [
    "item kinds in id order, never DIGITAL",
    (c) => catalog.getItemKinds(c),
    [
      {
        body: [
          { id: 1, name: "PRODUCT" },
          { id: 5, name: "DIGITAL" },
        ],
      },
    ],
    [{ call: "GET ItemKind?select=*&order=id.asc" }],
    [{ id: 1, name: "PRODUCT" }],
  ],
  [
    "business items, newest first",
    (c) => catalog.getBusinessItems(c, 7),
    [{ body: [records.adminItem({ id: 1, kind: [{ id: 1, name: "PRODUCT" }] })] }],
    [{ call: `GET Item?select=${ADMIN_ITEM}&business_id=eq.7&order=created_at.desc` }],
    [
      {
        ...ITEM,
        id: 1,
        kind: { id: 1, name: "PRODUCT" },
        category: null,
        shop_items: [],
        item_price_list: [],
      },
    ],
  ],
  [
    "business item page: filters, a chosen sort, the third page",
    (c) =>
      catalog.getBusinessItemsPage(c, {
        businessId: 7,
        page: 3,
        pageSize: 10,
        search: "pan",
        categoryId: 2,
        kindId: 1,
        sortBy: "price",
        sortDirection: "asc",
      }),
    [{ headers: { "content-range": "20-20/21" }, body: [] }],
    [
      {
        call:
          `GET Item?select=${ADMIN_ITEM}&business_id=eq.7&name=ilike.%pan%&category_id=eq.2` +
          "&kind_id=eq.1&order=price.asc&offset=20&limit=10",
        prefer: "count=exact",
      },
    ],
    { items: [], sent: 0, count: 21 },
  ],
  [
    "business item page: a digits search and no sort",
    (c) =>
      catalog.getBusinessItemsPage(c, { businessId: 7, page: 1, pageSize: 25, search: "0042" }),
    [{ body: [] }],
    [
      {
        call:
          `GET Item?select=${ADMIN_ITEM}&business_id=eq.7&barcode=ilike.%0042%` +
          "&order=created_at.desc&offset=0&limit=25",
        prefer: "count=exact",
      },
    ],
  ],
  [
    "business item page: a picker's digits search looks at names, by name",
    (c) =>
      catalog.getBusinessItemsPage(c, {
        businessId: 7,
        page: 1,
        pageSize: 50,
        search: "500",
        searchNameOnly: true,
        sortBy: "name",
        sortDirection: "asc",
      }),
    [{ body: [] }],
    [
      {
        call:
          `GET Item?select=${ADMIN_ITEM}&business_id=eq.7&name=ilike.%500%` +
          "&order=name.asc&offset=0&limit=50",
        prefer: "count=exact",
      },
    ],
  ],
  [
    "item save with only the required fields sends every default",
    (c) => catalog.upsertItem(c, { business_id: 7, kind_id: 1, name: "Pan", description: "" }),
    [{ body: 31 }],
    [
      {
        call: "POST rpc/upsert_item",
        body: {
          p_id: null,
          p_business_id: 7,
          p_category_id: null,
          p_kind_id: 1,
          p_name: "Pan",
          p_description: null,
          p_price: 0,
          p_cost_price: 0,
          p_base_unit: "UNIT",
          p_allow_open_price: false,
          p_is_active: true,
          p_image_url: null,
          p_image_aspect_ratio: 1,
          p_barcode: null,
          p_global_item_id: null,
          p_shop_ids: [],
          p_modifier_group_ids: [],
          p_price_lists: [],
          p_combo_components: [],
        },
      },
    ],
    { id: 31 },
  ],
  [
    "item save with every field keeps them, a given false active flag included",
    (c) =>
      catalog.upsertItem(c, {
        id: 31,
        business_id: 7,
        category_id: 2,
        kind_id: 3,
        name: "Combo",
        description: "d",
        price: 1500,
        cost_price: 700,
        base_unit: "GRAM",
        allow_open_price: true,
        is_active: false,
        image_url: "https://img/x.png?v=2",
        image_aspect_ratio: 1.5,
        barcode: "779",
        global_item_id: 8,
        shopIds: [3],
        modifierGroups: [10, 20],
        price_lists: [{ price_list_name: "Mayorista", price_cents: 100 }],
        components: [{ itemId: 4, quantity: 2 }],
      }),
    [{ body: 31 }],
    [
      {
        call: "POST rpc/upsert_item",
        body: {
          p_id: 31,
          p_business_id: 7,
          p_category_id: 2,
          p_kind_id: 3,
          p_name: "Combo",
          p_description: "d",
          p_price: 1500,
          p_cost_price: 700,
          p_base_unit: "GRAM",
          p_allow_open_price: true,
          p_is_active: false,
          p_image_url: "https://img/x.png?v=2",
          p_image_aspect_ratio: 1.5,
          p_barcode: "779",
          p_global_item_id: 8,
          p_shop_ids: [3],
          p_modifier_group_ids: [10, 20],
          p_price_lists: [{ price_list_name: "Mayorista", price_cents: 100 }],
          p_combo_components: [{ itemId: 4, quantity: 2 }],
        },
      },
    ],
    { id: 31 },
  ],
  [
    "a new item's first write: where the backend stood among the business's items of its name, then the write",
    (c) => catalog.createItem(c, { business_id: 7, kind_id: 1, name: "Pan" }),
    [{ body: [{ id: 5, created_at: "2026-12-01T11:00:00.000Z" }] }, { body: 31 }],
    [
      {
        call:
          "GET Item?select=id,created_at&business_id=eq.7&name=in.(Pan)" +
          "&order=created_at.desc&limit=100",
      },
      { call: "POST rpc/upsert_item", body: expect.objectContaining({ p_id: null }) as unknown },
    ],
    { id: 31 },
  ],
  [
    "deactivating an item",
    (c) => catalog.deactivateItem(c, 4),
    [{ body: records.adminItem({ id: 4, is_active: false }) }],
    [
      {
        call: "PATCH Item?id=eq.4&select=*",
        body: { is_active: false },
        prefer: RETURNING,
        single: true,
      },
    ],
    asRead(records.adminItem({ id: 4, is_active: false })),
  ],
  [
    "activating an item",
    (c) => catalog.activateItem(c, 4),
    [{ body: records.adminItem({ id: 4 }) }],
    [
      {
        call: "PATCH Item?id=eq.4&select=*",
        body: { is_active: true },
        prefer: RETURNING,
        single: true,
      },
    ],
  ],
  [
    "combo components with the component item",
    (c) => catalog.getComboComponents(c, 9),
    [{ body: [records.comboComponent({ quantity: 2, component_item_id: 4, component: pan })] }],
    [
      {
        call:
          "GET ItemCombo?select=id,quantity,component_item_id," +
          "component:Item!component_item_id(id,name,price,image_url)&combo_item_id=eq.9",
      },
    ],
    [records.comboComponent({ quantity: 2, component_item_id: 4, component: pan })],
  ],
  [
    "an item's variant groups, shaped as the product's",
    (c) => catalog.getItemVariantGroups(c, 9),
    [{ body: [{ sort_order: 0, group: embeddedGroup(10, "A", null) }] }],
    [
      {
        call: `GET ItemVariantGroup?select=sort_order,${VARIANT_GROUP}&item_id=eq.9&order=sort_order.asc`,
      },
    ],
    [{ ...embeddedGroup(10, "A", []), sort_order: 0 }],
  ],
  [
    "barcode lookup through the backend function; unknown is none",
    (c) => catalog.searchBarcode(c, { barcode: "779", businessId: 7, shopId: 0 }),
    [{ body: null }],
    [
      {
        call: "POST rpc/search_barcode",
        body: { p_barcode: "779", p_business_id: 7, p_shop_id: 0 },
      },
    ],
    null,
  ],
  [
    "the catalog screen's scan reads one active item of the business",
    (c) => catalog.findActiveItemByBarcode(c, { businessId: 7, barcode: "779" }),
    [{ body: [records.adminItem({ id: 4, category: { id: 2, name: "B" }, kind: null })] }],
    [
      {
        call: `GET Item?select=${ADMIN_ITEM}&business_id=eq.7&barcode=eq.779&is_active=eq.true&limit=1`,
      },
    ],
    asRead(records.adminItem({ id: 4, category: { id: 2, name: "B" }, kind: null })),
  ],
  [
    "the batch insert's scan reads one item of the business, active or not",
    (c) => catalog.findItemByBarcode(c, { businessId: 7, barcode: "779" }),
    [{ body: [] }],
    [{ call: "GET Item?select=id,name&business_id=eq.7&barcode=eq.779&limit=1" }],
    null,
  ],
  [
    "global items by exact barcode",
    (c) => catalog.searchGlobalItems(c, { searchQuery: "7790", pluginId: 1 }),
    [{ body: [records.globalItem({ id: 3 })] }],
    [{ call: "GET GlobalItem?select=*&plugin_id=eq.1&is_active=eq.true&barcode=eq.7790&limit=20" }],
    [asRead(records.globalItem({ id: 3 }))],
  ],
  [
    "global items by name",
    (c) => catalog.searchGlobalItems(c, { searchQuery: "coca", pluginId: 1, limit: 5 }),
    [{ body: [] }],
    [
      {
        call: "GET GlobalItem?select=*&plugin_id=eq.1&is_active=eq.true&name=ilike.%coca%&limit=5",
      },
    ],
  ],
  [
    "price lists",
    (c) => catalog.getPriceLists(c, 7),
    [{ body: [] }],
    [{ call: "GET PriceList?select=id,name,is_default&business_id=eq.7&order=id.asc" }],
    [],
  ],
  [
    "a new price list is never the default",
    (c) => catalog.createPriceList(c, { businessId: 7, name: "Mayorista" }),
    [{ body: records.priceList({ id: 2, name: "Mayorista", is_default: false }) }],
    [
      {
        call: "POST PriceList?select=id,name,is_default",
        body: { business_id: 7, name: "Mayorista", is_default: false },
        prefer: RETURNING,
        single: true,
      },
    ],
  ],
  [
    "renaming a price list",
    (c) => catalog.updatePriceList(c, { id: 2, name: "Rappi" }),
    [{ body: records.priceList({ id: 2, name: "Rappi", is_default: false }) }],
    [
      {
        call: "PATCH PriceList?id=eq.2&select=id,name,is_default",
        body: { name: "Rappi" },
        prefer: RETURNING,
        single: true,
      },
    ],
  ],
  [
    "categories of a business given as text",
    (c) => catalog.getCategories(c, "7"),
    [{ body: [] }],
    [{ call: "GET ItemCategory?select=*&business_id=eq.7&is_active=eq.true&order=name.asc" }],
  ],
  [
    "a new category",
    (c) => catalog.createCategory(c, { businessId: 7, name: "Bebidas" }),
    [{ body: records.category({ id: 2, business_id: 7 }) }],
    [
      {
        call: "POST ItemCategory?select=*",
        body: { business_id: 7, name: "Bebidas" },
        prefer: RETURNING,
        single: true,
      },
    ],
  ],
  [
    "renaming a category",
    (c) => catalog.updateCategory(c, { id: 2, name: "Postres" }),
    [{ body: records.category({ id: 2, name: "Postres" }) }],
    [
      {
        call: "PATCH ItemCategory?id=eq.2&select=*",
        body: { name: "Postres" },
        prefer: RETURNING,
        single: true,
      },
    ],
  ],
  [
    "deleting a category only hides it",
    (c) => catalog.deleteCategory(c, 2),
    [{ body: records.category({ id: 2, is_active: false }) }],
    [
      {
        call: "PATCH ItemCategory?id=eq.2&select=*",
        body: { is_active: false },
        prefer: RETURNING,
        single: true,
      },
    ],
  ],
  [
    "shared variant groups with their options, newest first",
    (c) => catalog.getVariantGroups(c, 7),
    [{ body: [] }],
    [
      {
        call:
          "GET VariantGroup?select=*,options:VariantOption(*)&business_id=eq.7" +
          "&custom_item_id=is.null&order=id.desc",
      },
    ],
  ],
  [
    "a new variant group and its options in list order, deltas in whole cents",
    (c) =>
      catalog.createVariantGroup(c, {
        business_id: 7,
        name: "Tamaño",
        selection_type: "single",
        min_selections: 1,
        max_selections: 1,
        is_required: true,
        affects_price: true,
        options: [
          { name: "Chico", price_delta: 0 },
          { name: "Grande", price_delta: 250.4 },
        ],
      }),
    [{ body: records.variantGroup({ id: 40 }) }, { status: 201 }],
    [
      {
        call: "POST VariantGroup?select=*",
        body: {
          business_id: 7,
          name: "Tamaño",
          selection_type: "single",
          min_selections: 1,
          max_selections: 1,
          is_required: true,
          affects_price: true,
        },
        prefer: RETURNING,
        single: true,
      },
      {
        call: 'POST VariantOption?columns="group_id","name","price_delta","sort_order","is_active"',
        body: [
          { group_id: 40, name: "Chico", price_delta: 0, sort_order: 0, is_active: true },
          { group_id: 40, name: "Grande", price_delta: 250, sort_order: 1, is_active: true },
        ],
      },
    ],
    records.variantGroup({ id: 40 }),
  ],
  [
    "updating a group from A(5), B(new), C(7): others deleted, positions 0, 1, 2",
    (c) =>
      catalog.updateVariantGroup(c, {
        id: 40,
        business_id: 7,
        name: "Tamaño",
        selection_type: "multi",
        min_selections: 0,
        max_selections: 2,
        is_required: false,
        affects_price: true,
        options: [
          { id: 5, name: "A", price_delta: 10 },
          { name: "B", price_delta: 20 },
          { id: 7, name: "C", price_delta: 30 },
        ],
      }),
    [
      { body: records.variantGroup({ id: 40 }) },
      { body: [{ id: 5 }, { id: 6 }, { id: 7 }, { id: 8 }] },
      {},
      {},
      {},
    ],
    [
      {
        call: "PATCH VariantGroup?id=eq.40&select=*",
        body: {
          business_id: 7,
          name: "Tamaño",
          selection_type: "multi",
          min_selections: 0,
          max_selections: 2,
          is_required: false,
          affects_price: true,
        },
        prefer: RETURNING,
        single: true,
      },
      { call: "GET VariantOption?select=id&group_id=eq.40" },
      { call: "DELETE VariantOption?id=in.(6,8)" },
      {
        call: 'POST VariantOption?columns="id","group_id","name","price_delta","sort_order","is_active"',
        body: [
          { id: 5, group_id: 40, name: "A", price_delta: 10, sort_order: 0, is_active: true },
          { id: 7, group_id: 40, name: "C", price_delta: 30, sort_order: 2, is_active: true },
        ],
        prefer: "resolution=merge-duplicates",
      },
      {
        call: 'POST VariantOption?columns="group_id","name","price_delta","sort_order","is_active"',
        body: [{ group_id: 40, name: "B", price_delta: 20, sort_order: 1, is_active: true }],
      },
    ],
    records.variantGroup({ id: 40 }),
  ],
  [
    "deleting an unused group: its options, then the group",
    (c) => catalog.deleteVariantGroup(c, { id: 40 }),
    [{ body: { id: 40, links: [] } }, { body: [] }, {}],
    [
      { call: "GET VariantGroup?select=id,links:ItemVariantGroup(item_id)&id=eq.40&links.limit=1" },
      { call: "DELETE VariantOption?group_id=eq.40&select=*", prefer: RETURNING },
      { call: "DELETE VariantGroup?id=eq.40" },
    ],
    true,
  ],
];

describe("catalog services", () => {
  itSendsEachCase(backend, cases);

  itFailsWithTheBackendError(backend, cases);
});

const CREATED_ITEM =
  "*,shop_items:ShopItem(shop_id)," +
  "item_price_list:ItemPriceList(price_list_id,price_cents,price_list:PriceList(name))," +
  "variant_groups:ItemVariantGroup(sort_order,group:VariantGroup(id))," +
  "components:ItemCombo!combo_item_id(component_item_id,quantity)";
const quiet = () => {
  for (const kind of ["warn", "info", "error"] as const) {
    vi.spyOn(console, kind).mockImplementation(() => {});
  }
};
const lost = () => {
  throw new TypeError("Failed to fetch");
};
const calls = () => summarizeRequests(fake.requests).map((request) => request.call);
const failureOf = (write: Promise<unknown>) => write.then(() => null).catch((e: unknown) => e);

// Only an item that holds every field the lost create sent, made since where the backend stood
// before it and not among the items it held then, is the item it made; anything alike is
// someone else's.
type Candidate = NonNullable<Parameters<typeof records.createdItemCandidate>[0]>;

describe("the item a create whose answer was lost made", () => {
  const sent = {
    business_id: 7,
    category_id: 3,
    kind_id: 1,
    name: "Pan Casero",
    description: "De masa madre",
    barcode: "7790000000022",
    price: 150000,
    cost_price: 80000,
    shopIds: [3, 4],
    modifierGroups: [10, 20],
    price_lists: [
      { price_list_id: 2, price_cents: 140000 },
      { price_list_name: "Rappi", price_cents: 160000 },
    ],
    components: [{ itemId: 4, quantity: 2 }],
  };
  // Where the backend stood when the create left: another terminal's item of the name, #15.
  const mark = { since: "2026-12-01T11:59:00.000Z", ids: [15] };
  const ours = {
    id: 17,
    business_id: 7,
    name: "Pan Casero",
    description: "De masa madre",
    barcode: "7790000000022",
    price: 150000,
    cost_price: 80000,
    category_id: 3,
    kind_id: 1,
    base_unit: "UNIT",
    allow_open_price: false,
    is_active: true,
    image_url: null,
    image_aspect_ratio: 1,
    global_item_id: null,
    created_at: "2026-12-01T12:00:01.000Z",
    shop_items: [{ shop_id: 4 }, { shop_id: 3 }],
    variant_groups: [
      { sort_order: 1, group: { id: 20 } },
      { sort_order: 0, group: { id: 10 } },
    ],
    item_price_list: [
      { price_list_id: 9, price_cents: 160000, price_list: { name: "Rappi" } },
      { price_list_id: 2, price_cents: 140000, price_list: { name: "Mayorista" } },
    ],
    components: [{ component_item_id: 4, quantity: 2 }],
  } satisfies Candidate;

  it.each([
    ["every field and part it sent: ours", [ours], 17],
    [
      "ours, read without a unit or a shape: by the unit and square, as the editor reads it",
      [{ base_unit: null, image_aspect_ratio: null }],
      17,
    ],
    ["a twin alike in every field, there before it left", [{ id: 15 }], null],
    ["another's with another description", [{ description: "Casero" }], null],
    ["another's with an open price", [{ allow_open_price: true }], null],
    ["another's at another price", [{ price: 140000 }], null],
    ["another's at another cost, or none", [{ cost_price: 70000 }, { cost_price: null }], null],
    ["another's in another category", [{ category_id: 4 }], null],
    [
      "another's with another barcode, or none",
      [{ barcode: "7790000000011" }, { barcode: null }],
      null,
    ],
    ["another's of another kind or unit", [{ kind_id: 2 }, { base_unit: "GRAM" as const }], null],
    [
      "another's paused, with a picture, or from a global catalog",
      [{ is_active: false }, { image_url: "https://img/p.png" }, { global_item_id: 8 }],
      null,
    ],
    [
      "another's in other shops",
      [
        { shop_items: [{ shop_id: 3 }] },
        { shop_items: [{ shop_id: 3 }, { shop_id: 4 }, { shop_id: 5 }] },
      ],
      null,
    ],
    [
      "another's with its groups in another order, or fewer",
      [
        {
          variant_groups: [
            { sort_order: 0, group: { id: 20 } },
            { sort_order: 1, group: { id: 10 } },
          ],
        },
        { variant_groups: [{ sort_order: 0, group: { id: 10 } }] },
      ],
      null,
    ],
    [
      "another's with other prices per list",
      [
        {
          item_price_list: [
            { price_list_id: 2, price_cents: 140000, price_list: { name: "Mayorista" } },
            { price_list_id: 9, price_cents: 150000, price_list: { name: "Rappi" } },
          ],
        },
        {
          item_price_list: [
            { price_list_id: 2, price_cents: 140000, price_list: { name: "Mayorista" } },
            { price_list_id: 9, price_cents: 160000, price_list: { name: "PedidosYa" } },
          ],
        },
      ],
      null,
    ],
    [
      "another's with other combo lines",
      [{ components: [{ component_item_id: 4, quantity: 1 }] }, { components: [] }],
      null,
    ],
    ["ours beside another's alike", [{ id: 16, price: 140000 }, ours], 17],
  ])("%s", async (_, rows, found) => {
    fake.respond({
      body: rows.map((row: Candidate) => records.createdItemCandidate({ ...ours, ...row })),
    });
    expect(await lookUps.findCreatedItem(client, { sent, before: mark })).toEqual(
      found === null ? null : { id: found },
    );
  });

  it("asks for the items of its name made since the mark, or for all of them when there were none", async () => {
    fake.respond({ body: [] }, { body: [] });
    await lookUps.findCreatedItem(client, { sent, before: mark });
    await lookUps.findCreatedItem(client, { sent, before: { since: null, ids: [] } });
    const items = `GET Item?select=${CREATED_ITEM}&business_id=eq.7&name=in.(Pan Casero)`;
    expect(calls()).toEqual([
      `${items}&created_at=gte.2026-12-01T11:59:00.000Z&order=created_at.desc`,
      `${items}&order=created_at.desc`,
    ]);
  });

  it("can't tell, and says so, when an item of its name can't be read", async () => {
    allowAnswerShapeFailures();
    fake.respond({ body: [{ ...records.createdItemCandidate(ours), shop_items: null }] });
    await expect(lookUps.findCreatedItem(client, { sent, before: mark })).rejects.toBeInstanceOf(
      AnswerShapeError,
    );
  });

  it("lost and not found yet: in doubt and nothing sent again; the next save finds it once it lands, and saves nothing", async () => {
    quiet();
    let landed = false;
    fake.route("GET", (url) => url.includes("select=id%2Ccreated_at"), { body: [] });
    fake.route("POST", () => true, lost);
    fake.route(
      "GET",
      (url) => url.includes("select=*"),
      () => ({
        body: landed ? [records.createdItemCandidate({ ...ours, id: 21 })] : [],
      }),
    );

    const first = await failureOf(catalog.createItem(client, sent));
    expect(first).toMatchObject({ reason: "not-found-yet", doubtId: expect.any(String) });
    expect((first as Error).message).toBe(`${NOT_FOUND_YET_MESSAGE} ${CHECK_CATALOG}`);
    // The same item typed again, at another price: still not there, so nothing is sent.
    expect(await failureOf(catalog.createItem(client, { ...sent, price: 160000 }))).toMatchObject({
      reason: "not-found-yet",
    });
    landed = true;
    expect(await catalog.createItem(client, { ...sent, price: 160000 })).toEqual({ id: 21 });
    expect(calls().filter((call) => call.startsWith("POST"))).toHaveLength(1);
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });
});

// A batch insert is sent once: answered or refused it is told as it came; with its answer lost
// every line is looked for among the items made since where the backend stood before it, and
// only the whole batch found is done. Not found yet, or found in part, it stays in doubt.
describe("a batch insert", () => {
  beforeEach(quiet);

  const MARK_TIME = "2026-12-01T11:59:00.000Z";
  const line = (barcode: string | null, name: string, price: number) => ({
    barcode,
    name,
    price,
    global_item_id: null,
    base_unit: "UNIT" as const,
  });
  const lines = [line("779", "Pan", 100), line(null, "Pan", 100), line("778", "Leche", 90)];
  const batch = { businessId: 7, shopIds: [3, 4], categoryId: 2, items: lines };
  const made = (id: number, { barcode, name, price }: (typeof lines)[number], fields = {}) =>
    records.createdItemCandidate({
      id,
      business_id: 7,
      category_id: 2,
      name,
      price,
      barcode,
      base_unit: "UNIT",
      created_at: "2026-12-01T12:00:01.000Z",
      shop_items: [{ shop_id: 4 }, { shop_id: 3 }],
      ...fields,
    });
  const [pan, panSinCodigo, leche] = lines as [
    (typeof lines)[0],
    (typeof lines)[0],
    (typeof lines)[0],
  ];
  const MARK =
    "GET Item?select=id,created_at&business_id=eq.7&name=in.(Pan,Leche)" +
    "&order=created_at.desc&limit=100";
  const CODES_BEFORE = "GET Item?select=id,barcode&business_id=eq.7&barcode=in.(779,778)";
  const SEND = "POST rpc/batch_insert_items";
  const LOOK_UP =
    `GET Item?select=${CREATED_ITEM}&business_id=eq.7&name=in.(Pan,Leche)` +
    `&created_at=gte.${MARK_TIME}&order=created_at.desc`;
  const sends = () => calls().filter((call) => call === SEND).length;

  // The reads before the send answer with what the business held (by default an older "Pan"),
  // the send and the look-up as each case says.
  function backendWith(
    send: Answer,
    lookUp: Answer,
    before: { marked?: unknown[]; coded?: unknown[] } = {},
  ) {
    fake.route("GET", (url) => url.includes("select=id%2Ccreated_at"), {
      body: before.marked ?? [{ id: 1, created_at: MARK_TIME }],
    });
    fake.route("GET", (url) => url.includes("barcode=in."), { body: before.coded ?? [] });
    fake.route("POST", () => true, send);
    fake.route("GET", (url) => url.includes("select=*"), lookUp);
  }

  it("answered: its answer, never looked for; skipped codes none", async () => {
    backendWith({ body: { insertedCount: 3, skippedBarcodes: null } }, { body: [] });
    expect(await catalog.batchInsertItems(client, batch)).toEqual({
      insertedCount: 3,
      skippedBarcodes: [],
    });
    expect(calls().sort()).toEqual([MARK, CODES_BEFORE, SEND].sort());
    expect(fake.requests.find((request) => request.method === "POST")?.body).toEqual({
      p_business_id: 7,
      p_shop_ids: [3, 4],
      p_category_id: 2,
      p_items: lines,
    });
  });

  it("refused: the refusal, never looked for", async () => {
    backendWith({ status: 400, body: { message: "no", code: "P0001" } }, { body: [] });
    await expect(catalog.batchInsertItems(client, batch)).rejects.toMatchObject({ code: "P0001" });
    expect(calls()).not.toContain(LOOK_UP);
  });

  it.each([
    [
      "every line made since: the batch",
      [made(21, pan), made(22, panSinCodigo), made(23, leche)],
      {},
      { insertedCount: 3, skippedBarcodes: [] },
    ],
    [
      "every line made since but one whose code was held before: that one skipped",
      [made(22, panSinCodigo), made(21, pan)],
      { coded: [{ id: 5, barcode: "778" }] },
      { insertedCount: 2, skippedBarcodes: ["778"] },
    ],
    [
      "every line, read without a unit: by the unit",
      [
        made(21, pan, { base_unit: null }),
        made(22, panSinCodigo, { base_unit: null }),
        made(23, leche, { base_unit: null }),
      ],
      {},
      { insertedCount: 3, skippedBarcodes: [] },
    ],
  ])("lost, and found: %s", async (_, rows, before, result) => {
    backendWith(lost, { body: rows }, before);
    expect(await catalog.batchInsertItems(client, batch)).toEqual(result);
    expect(calls().sort()).toEqual([MARK, CODES_BEFORE, SEND, LOOK_UP].sort());
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });

  it("lost, the business holding none of its names before: every item of them is looked at", async () => {
    backendWith(
      lost,
      { body: [made(21, pan), made(22, panSinCodigo), made(23, leche)] },
      {
        marked: [],
      },
    );
    await catalog.batchInsertItems(client, batch);
    expect(calls()).toContain(LOOK_UP.replace(`&created_at=gte.${MARK_TIME}`, ""));
  });

  it.each([
    ["none of them", [], {}],
    [
      "only others' items alike",
      [
        made(21, pan, { price: 90 }),
        made(23, leche, { shop_items: [{ shop_id: 3 }] }),
        made(24, leche, { category_id: 3 }),
        made(25, pan, { base_unit: "GRAM" }),
      ],
      {},
    ],
    [
      "items that were there before",
      [made(21, pan), made(22, panSinCodigo), made(23, leche)],
      {
        marked: [21, 22, 23].map((id) => ({ id, created_at: MARK_TIME })),
      },
    ],
  ])("lost, and not found yet: in doubt, told so: %s", async (_, rows, before) => {
    backendWith(lost, { body: rows }, before);
    const failure = await failureOf(catalog.batchInsertItems(client, batch));
    expect(failure).toBeInstanceOf(UnconfirmedWriteError);
    expect(failure).toMatchObject({
      reason: "not-found-yet",
      message: `${NOT_FOUND_YET_MESSAGE} ${CHECK_CATALOG}`,
    });
    expect(sendsInDoubt("item-batch-insert")).toHaveLength(1);
  });

  it.each([
    ["the look-up failed", { status: 500, body: { message: "down" } }],
    ["an item of its names could not be read", { body: [{ id: 21, name: "Pan" }] }],
  ] as const)("lost, and %s: maybe saved, and where to check", async (_, lookUp) => {
    allowAnswerShapeFailures();
    backendWith(lost, lookUp);
    const failure = await failureOf(catalog.batchInsertItems(client, batch));
    expect(failure).toMatchObject({
      reason: "look-up-failed",
      message: `${UNCONFIRMED_WRITE_MESSAGE} ${CHECK_CATALOG}`,
    });
  });

  it("lost, and only some lines found: in doubt, naming the lines found", async () => {
    // One item cannot stand for both lines of the same name and price.
    backendWith(lost, { body: [made(21, pan), made(23, leche)] });
    const failure = await failureOf(catalog.batchInsertItems(client, batch));
    expect(failure).toMatchObject({ reason: "look-up-failed" });
    const found = (failure as UnconfirmedWriteError).lookUpFailure;
    expect(found).toBeInstanceOf(FoundInPartError);
    expect(found).toMatchObject({
      found: [pan, leche],
      message: "Aparece registrada solo una parte de lo enviado: Pan, Leche.",
    });
  });

  it("sent again while in doubt: looked for, nothing sent until it lands, then told as saved", async () => {
    let landed = false;
    backendWith(lost, () => ({
      body: landed ? [made(21, pan), made(22, panSinCodigo), made(23, leche)] : [],
    }));
    await failureOf(catalog.batchInsertItems(client, batch));
    // Closed, reopened and typed again in another order: the same batch.
    const again = { ...batch, items: [leche, pan, panSinCodigo] };
    expect(await failureOf(catalog.batchInsertItems(client, again))).toMatchObject({
      reason: "not-found-yet",
    });
    landed = true;
    expect(await catalog.batchInsertItems(client, again)).toEqual({
      insertedCount: 3,
      skippedBarcodes: [],
    });
    expect(sends()).toBe(1);
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });

  it.each([
    ["the lines found taken out", { items: [panSinCodigo] }, 1],
    ["a line more", { items: [...lines, line(null, "Sal", 50)] }, 2],
    ["another category", { categoryId: 3 }, 2],
    ["other shops", { shopIds: [3] }, 2],
  ])(
    "a batch in doubt, then one with %s: sent only if it is another batch",
    async (_, changes, sent) => {
      let answers = 0;
      backendWith(
        () => (answers++ === 0 ? lost() : { body: { insertedCount: 1, skippedBarcodes: [] } }),
        { body: [] },
      );
      await failureOf(catalog.batchInsertItems(client, batch));
      await failureOf(catalog.batchInsertItems(client, { ...batch, ...changes }));
      expect(sends()).toBe(sent);
    },
  );

  it("found in part, said not recorded: only the lines not found are sent, and the doubt is over", async () => {
    let answers = 0;
    backendWith(
      () => (answers++ === 0 ? lost() : { body: { insertedCount: 1, skippedBarcodes: [] } }),
      { body: [made(21, pan), made(23, leche)] },
    );
    const failure = await failureOf(catalog.batchInsertItems(client, batch));
    useWritesInDoubt
      .getState()
      .decide((failure as UnconfirmedWriteError).doubtId ?? "", "not-recorded");
    expect(await catalog.batchInsertItems(client, { ...batch, items: [panSinCodigo] })).toEqual({
      insertedCount: 1,
      skippedBarcodes: [],
    });
    const [, repeat] = fake.requests.filter((request) => request.method === "POST");
    expect(repeat?.body).toMatchObject({ p_items: [panSinCodigo] });
    expect(useWritesInDoubt.getState().sends).toEqual([]);
  });
});

describe("hasVariants", () => {
  it.each([
    [{ variant_groups: [{ id: 1 }] }, true],
    [{ variant_groups: [] }, false],
    [{}, false],
  ])("%j: %s", (product, expected) => {
    expect(catalog.hasVariants(product)).toBe(expected);
  });
});

describe("typed search text", () => {
  it("is quoted and escaped so it stays one literal value of each condition", async () => {
    fake.respond({ body: [] });
    await catalog.searchShopProducts(client, { shopId: 3, searchQuery: 'a,b) "x"%_\\*' });

    // LIKE escapes first (\ % _ become \\ \% \_, a "*" a one-character wildcard), then the
    // quoting of the or-list doubles every backslash and escapes the quotes.
    const value = '"%a,b) \\"x\\"\\\\%\\\\_\\\\\\\\_%"';
    expect(summarizeRequests(fake.requests)).toEqual([
      {
        call:
          `GET Item?select=${shopProduct("")}&shop_items.shop_id=eq.3&is_active=eq.true` +
          `&or=(name.ilike.${value},barcode.ilike.${value},description.ilike.${value})&limit=20`,
      },
    ]);
  });

  it("of digits that fill the limit with exact hits asks for nothing more", async () => {
    fake.respond({ body: [records.shopProduct({ id: 1 }), records.shopProduct({ id: 2 })] });
    const found = await catalog.searchShopProducts(client, {
      shopId: 3,
      searchQuery: "779",
      limit: 2,
    });
    expect(found.map((product) => product.id)).toEqual([1, 2]);
    expect(fake.requests).toHaveLength(1);
  });
});

// What a backend may leave out of the catalog's rows: each is read with its fallback, and one
// row that cannot be read at all leaves the others listed.
describe("sparse catalog answers", () => {
  it.each<[string, (c: BackendClient) => Promise<unknown>, unknown, unknown, number?]>([
    [
      "an item without a price is sold at a typed price, beside a row without a name",
      async (c) =>
        (await catalog.getShopProductsPage(c, { shopId: 3, page: 1, pageSize: 50 })).items,
      [records.shopProduct({ id: 1, price: null }), { id: 2 }, records.shopProduct({ id: 3 })],
      [
        expect.objectContaining({ id: 1, price: 0, allow_open_price: true }),
        expect.objectContaining({ id: 3, price: 150000, allow_open_price: false }),
      ],
      1,
    ],
    [
      "the back office shows an item without a price as one without, not as priced 0",
      (c) => catalog.getBusinessItems(c, 7),
      [records.adminItem({ id: 1, price: null })],
      [expect.objectContaining({ id: 1, price: null, allow_open_price: false, base_unit: null })],
    ],
    [
      "a global code without a price or unit",
      (c) => catalog.searchBarcode(c, { barcode: "779", businessId: 7, shopId: 0 }),
      { is_global: true, id: 5, name: "Yerba" },
      {
        is_global: true,
        id: 5,
        name: "Yerba",
        price: null,
        global_item_id: null,
        base_unit: "UNIT",
      },
    ],
    [
      "a shop's own code without a price",
      (c) => catalog.searchBarcode(c, { barcode: "779", businessId: 7, shopId: 3 }),
      { is_global: false, id: 4, name: "Queso", price: null },
      expect.objectContaining({ id: 4, price: 0, allow_open_price: true }),
    ],
  ])("%s", async (_, run, answer, read, rowsLeftOut = 0) => {
    const counted: number[] = [];
    const stop = onRowsLeftOut((count) => counted.push(count));
    vi.spyOn(console, "warn").mockImplementation(() => {});
    fake.respond({ body: answer });
    expect(await run(client)).toEqual(read);
    stop();
    expect(counted).toEqual(rowsLeftOut ? [rowsLeftOut] : []);
  });
});

describe("item image upload", () => {
  const GRANT = `${TEST_BACKEND_URL}/functions/v1/cloudflare-image-upload`;
  const PUT = "http://127.0.0.1:9000/put/item?sig=1";

  it("asks for an ITEM_IMAGE address and PUTs the bytes with their length", async () => {
    vi.stubGlobal("fetch", fake.fetch);
    fake.route("POST", GRANT, { body: { presignedUrl: PUT, url: "https://img/i.webp" } });
    fake.route("PUT", PUT, { status: 200 });
    // jsdom's File cannot read itself; the web view's can, as this one does.
    const bytes = new Uint8Array([1, 2, 3]).buffer;
    const file = Object.assign(new File([bytes], "i.webp", { type: "image/webp" }), {
      arrayBuffer: () => Promise.resolve(bytes),
    });

    const result = await catalog.uploadItemImage(client, file, { businessId: 7, itemId: 31 });

    expect(result).toEqual({ url: "https://img/i.webp" });
    const [grant, put] = fake.requests;
    expect(grant?.body).toEqual({
      fileExtension: "webp",
      contentType: "image/webp",
      fileSize: 3,
      uploadType: "ITEM_IMAGE",
      trace: { businessId: 7, itemId: 31 },
    });
    expect(put?.headers).toEqual({ "content-type": "image/webp", "content-length": "3" });
    expect(put?.body).toBe(bytes);
  });

  it("refuses 5 MiB plus one byte before any request", async () => {
    const file = new File([new Uint8Array(5 * 1024 * 1024 + 1)], "i.png", { type: "image/png" });
    await expect(
      catalog.uploadItemImage(client, file, { businessId: 7, itemId: 31 }),
    ).rejects.toThrow("La imagen es demasiado grande (máximo 5MB)");
    expect(fake.requests).toEqual([]);
  });
});

describe("variant group writes that fail half-way", () => {
  const group = {
    business_id: 7,
    name: "Tamaño",
    selection_type: "single" as const,
    min_selections: 1,
    max_selections: 1,
    is_required: true,
    affects_price: true,
  };

  it("a new group whose options cannot be stored is removed again", async () => {
    fake.respond(
      { body: records.variantGroup({ id: 40 }) },
      { status: 500, body: { message: "options down" } },
      {},
    );
    await expect(
      catalog.createVariantGroup(client, { ...group, options: [{ name: "A", price_delta: 0 }] }),
    ).rejects.toMatchObject({ message: "options down" });
    expect(summarizeRequests(fake.requests).map((request) => request.call)).toEqual([
      "POST VariantGroup?select=*",
      'POST VariantOption?columns="group_id","name","price_delta","sort_order","is_active"',
      "DELETE VariantGroup?id=eq.40",
    ]);
  });

  it("a group that items use is refused before anything is deleted", async () => {
    fake.respond({ body: { id: 40, links: [{ item_id: 4 }] } });
    await expect(catalog.deleteVariantGroup(client, { id: 40 })).rejects.toThrow(
      catalog.VARIANT_GROUP_IN_USE,
    );
    expect(fake.requests).toHaveLength(1);
  });

  it("a group that cannot be deleted gets its options back", async () => {
    const options = [
      { id: 5, group_id: 40, name: "A", price_delta: 0, sort_order: 0, is_active: true },
    ];
    fake.respond(
      { body: { id: 40, links: [] } },
      { body: options },
      { status: 409, body: { message: "still referenced" } },
      { status: 201 },
    );
    await expect(catalog.deleteVariantGroup(client, { id: 40 })).rejects.toMatchObject({
      message: "still referenced",
    });
    expect(summarizeRequests(fake.requests).slice(2)).toEqual([
      { call: "DELETE VariantGroup?id=eq.40" },
      {
        call: 'POST VariantOption?columns="id","group_id","name","price_delta","sort_order","is_active"',
        body: options,
      },
    ]);
  });
});

describe("catalog keys", () => {
  const filters = { businessId: 7 };
  const page = { businessId: 7, page: 2, pageSize: 20 };
  itMakesKeys([
    [itemKeys.all, ["items"]],
    [itemKeys.list, ["items", "list"]],
    [itemKeys.filter(filters), ["items", "list", { filters }]],
    [itemKeys.paginated(page), ["items", "list", { paginated: page }]],
    [shopProductKeys.all, ["shop_products"]],
    [
      shopProductKeys.paginated(3, "COMBOS", "pan"),
      ["shop_products", "paginated", 3, "COMBOS", "pan"],
    ],
    [shopProductKeys.search(3, "779"), ["shop_products", "search", 3, "779"]],
    [priceListKeys.all, ["price_lists"]],
    [priceListKeys.list(7), ["price_lists", 7]],
    [comboItemKeys.all, ["combo_items"]],
    [comboItemKeys.list(9), ["combo_items", "list", 9]],
    [itemModifierKeys.all, ["item_modifiers"]],
    [itemModifierKeys.list(9), ["item_modifiers", "list", 9]],
    [categoryKeys.all, ["categories"]],
    [categoryKeys.list, ["categories", "list"]],
    [categoryKeys.filter(filters), ["categories", "list", { filters }]],
    [variantGroupKeys.all, ["variant_groups"]],
    [variantGroupKeys.list(7), ["variant_groups", "list", 7]],
    [itemKindKeys.list, ["ItemKind", "list"]],
  ]);
});

describe("catalog queries", () => {
  const page = { businessId: 7, page: 1, pageSize: 20 };
  itMakesQueries([
    [
      shopProductsInfiniteQuery(client, 3, 12, "pan"),
      ["shop_products", "paginated", 3, 12, "pan"],
      true,
    ],
    [
      shopProductsInfiniteQuery(client, 0, null, ""),
      ["shop_products", "paginated", 0, null, ""],
      false,
    ],
    [shopProductSearchQuery(client, 3, "779"), ["shop_products", "search", 3, "779"], true],
    [shopProductSearchQuery(client, 3, "7", false), ["shop_products", "search", 3, "7"], false],
    [itemKindsQuery(client), ["ItemKind", "list"], undefined],
    [businessItemsQuery(client, 7), ["items", "list", { filters: { businessId: 7 } }], true],
    [businessItemsQuery(client, null), ["items", "list", { filters: { businessId: null } }], false],
    [businessItemsPageQuery(client, page), ["items", "list", { paginated: page }], true],
    [comboComponentsQuery(client, undefined), ["combo_items", "list", 0], false],
    [itemVariantGroupsQuery(client, 9), ["item_modifiers", "list", 9], true],
    [priceListsQuery(client, 7), ["price_lists", 7], true],
    [categoriesQuery(client, 7), ["categories", "list", { filters: { businessId: 7 } }], true],
    [variantGroupsQuery(client, 0), ["variant_groups", "list", 0], false],
  ]);

  it("keeps the business items fresh for five minutes and shows the previous page meanwhile", () => {
    expect(businessItemsQuery(client, 7).staleTime).toBe(300_000);
    expect(businessItemsPageQuery(client, page).placeholderData).toBeTypeOf("function");
  });

  // Pages of 2 rows, each [rows sent, rows read]: the list goes on while the backend has sent
  // fewer rows than its count. A row left out is still a row sent, so it is not asked for again;
  // and a page that brings no rows ends the list, so a count no page reaches can't loop.
  it.each([
    [[[2, 2]], 5, 2],
    [
      [
        [2, 2],
        [2, 2],
      ],
      5,
      3,
    ],
    [
      [
        [2, 2],
        [2, 2],
        [1, 1],
      ],
      5,
      undefined,
    ],
    [[[0, 0]], 0, undefined],
    [
      [
        [2, 2],
        [2, 2],
      ],
      4,
      undefined,
    ],
    [
      [
        [2, 1],
        [2, 2],
        [1, 1],
      ],
      5,
      undefined,
    ],
    [[[2, 1]], 2, undefined],
    [
      [
        [2, 2],
        [0, 0],
      ],
      5,
      undefined,
    ],
  ])("after pages of %j of %i rows, the next page is %s", (sizes, count, next) => {
    const pages = sizes.map(([sent = 0, read = 0]) => ({ items: Array<never>(read), sent, count }));
    const last = pages.at(-1) ?? { items: [], sent: 0, count };
    const options = shopProductsInfiniteQuery(client, 3, null, "");
    expect(options.getNextPageParam(last, pages, 1, [])).toBe(next);
  });
});

describe("catalog mutations refresh", () => {
  const seeded = [
    itemKeys.filter({ businessId: 7 }),
    itemKeys.paginated({ businessId: 7, page: 1, pageSize: 20 }),
    ["items", "detail", 1],
    shopProductKeys.paginated(3, "ALL", ""),
    itemModifierKeys.list(9),
    comboItemKeys.list(9),
    priceListKeys.list(7),
    categoryKeys.filter({ businessId: 7 }),
    variantGroupKeys.list(7),
    itemKindKeys.list,
  ];
  const lists = [seeded[0], seeded[1]];
  const group = {
    business_id: 7,
    name: "G",
    selection_type: "single" as const,
    min_selections: 1,
    max_selections: 1,
    is_required: true,
    affects_price: true,
  };

  itRefreshes(backend, seeded, [
    [
      "item save",
      () => useUpsertItem(client),
      { business_id: 7, kind_id: 1, name: "Pan" },
      [{ body: 1 }],
      [...lists, seeded[4], seeded[5]],
    ],
    [
      "a new item's first write",
      () => useCreateItem(client),
      { business_id: 7, kind_id: 1, name: "Pan" },
      // Where the backend stood among the items of its name; then its answer.
      [{ body: [] }, { body: 1 }],
      [...lists, seeded[4], seeded[5]],
    ],
    ["deactivation", () => useDeactivateItem(client), 1, [{ body: records.adminItem() }], lists],
    ["activation", () => useActivateItem(client), 1, [{ body: records.adminItem() }], lists],
    [
      "batch insert",
      () => useBatchInsertItems(client),
      { businessId: 7, shopIds: [], categoryId: null, items: [] },
      // Where the backend stood among the items of its names; then its answer.
      [{ body: [] }, { body: { insertedCount: 0, skippedBarcodes: [] } }],
      [...lists, seeded[3]],
    ],
    [
      "new price list",
      () => useCreatePriceList(client),
      { businessId: 7, name: "L" },
      [{ body: records.priceList() }],
      [seeded[6]],
    ],
    [
      "price list rename",
      () => useUpdatePriceList(client),
      { id: 1, name: "L" },
      [{ body: records.priceList() }],
      [seeded[6]],
    ],
    [
      "new category",
      () => useCreateCategory(client),
      { businessId: 7, name: "C" },
      [{ body: records.category() }],
      [seeded[7]],
    ],
    [
      "category rename",
      () => useUpdateCategory(client),
      { id: 1, name: "C" },
      [{ body: records.category() }],
      [seeded[7]],
    ],
    [
      "category deletion",
      () => useDeleteCategory(client),
      1,
      [{ body: records.category() }],
      [seeded[7]],
    ],
    [
      "new group",
      () => useCreateVariantGroup(client),
      group,
      [{ body: records.variantGroup() }],
      [seeded[8]],
    ],
    [
      "group update",
      () => useUpdateVariantGroup(client),
      { ...group, id: 1 },
      [{ body: records.variantGroup() }, { body: [] }],
      [seeded[8]],
    ],
    [
      "group deletion",
      () => useDeleteVariantGroup(client),
      { id: 1 },
      [{ body: [] }, { body: [] }, {}],
      [seeded[8]],
    ],
    [
      "a failed item save: nothing",
      () => useUpsertItem(client),
      { business_id: 7, kind_id: 1, name: "Pan" },
      [{ status: 500, body: { message: "x" } }],
      [],
    ],
  ]);
});
