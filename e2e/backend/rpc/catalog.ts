import type { Row } from "../dialect/schema";
import { byId, list, raise, requireBusiness, rows, select, toNumber } from "./helpers";
import type { RpcContext, RpcFunction } from "./registry";

/** The point of sale's product shape: the item with its category, kind, links, groups and prices. */
export const SHOP_PRODUCT_SELECT =
  "*,category:ItemCategory(id,name),kind:ItemKind(id,name),shop_items:ShopItem(shop_id)," +
  "variant_groups:ItemVariantGroup(sort_order,group:VariantGroup(id,name,selection_type,min_selections," +
  "max_selections,affects_price,is_required,custom_item_id,options:VariantOption(id,name,price_delta,sort_order)))," +
  "components:ItemCombo!combo_item_id(quantity,component:Item!component_item_id(name))," +
  "global_item:GlobalItem(barcode),item_price_list:ItemPriceList(price_list_id,price_cents)";

function shopProduct(ctx: RpcContext, itemId: unknown): Row {
  const [row] = select(ctx, "Item", { select: SHOP_PRODUCT_SELECT, id: `eq.${String(itemId)}` });
  const product = row as Row;
  const groups = (product.variant_groups as Row[]).map((link) => ({
    ...(link.group as Row),
    sort_order: link.sort_order,
    options: [...((link.group as Row).options as Row[])].sort(
      (a, b) => Number(a.sort_order) - Number(b.sort_order),
    ),
  }));
  const { components, ...rest } = product;
  return {
    ...rest,
    variant_groups: groups.sort((a, b) => Number(a.sort_order) - Number(b.sort_order)),
    combo_components: (components as Row[]).map((entry) => ({
      quantity: entry.quantity,
      name: (entry.component as Row | null)?.name ?? null,
    })),
    is_global: false,
  };
}

function ownRow(ctx: RpcContext, table: string, id: unknown, what: string): Row {
  const row = byId(ctx, table, id);
  if (!row || !ctx.access.visible(table, row)) throw raise(`${what} no encontrado`);
  return row;
}

function replaceLinks(ctx: RpcContext, table: string, itemId: unknown, wanted: Row[]): void {
  for (const row of rows(ctx, table).filter(
    (link) => link.item_id === itemId || link.combo_item_id === itemId,
  )) {
    ctx.db.delete(table, row);
  }
  wanted.forEach((row) => ctx.db.insert(table, row));
}

function upsertItem(args: Row, ctx: RpcContext): number {
  const businessId = requireBusiness(ctx, args.p_business_id);
  const barcode =
    typeof args.p_barcode === "string" && args.p_barcode.trim() !== ""
      ? args.p_barcode.trim()
      : null;
  const id = toNumber(args.p_id);
  if (
    barcode &&
    rows(ctx, "Item").some(
      (row) => row.business_id === businessId && row.barcode === barcode && row.id !== id,
    )
  ) {
    throw raise(`Ya existe un producto con el código de barras ${barcode}`);
  }
  if (args.p_category_id != null) ownRow(ctx, "ItemCategory", args.p_category_id, "Categoría");
  const values = {
    business_id: businessId,
    category_id: toNumber(args.p_category_id),
    kind_id: toNumber(args.p_kind_id),
    name: args.p_name,
    description: args.p_description ?? null,
    // A parameter's default stands in only for one left out: a price or cost sent as none
    // stays none.
    price: args.p_price === undefined ? 0 : args.p_price,
    cost_price: args.p_cost_price === undefined ? 0 : args.p_cost_price,
    base_unit: args.p_base_unit ?? "UNIT",
    allow_open_price: args.p_allow_open_price ?? false,
    is_active: args.p_is_active ?? true,
    image_url: args.p_image_url ?? null,
    image_aspect_ratio: args.p_image_aspect_ratio ?? 1,
    barcode,
    global_item_id: toNumber(args.p_global_item_id),
  };
  if (typeof values.name !== "string" || values.name.trim() === "")
    throw raise("El nombre es obligatorio");
  const item =
    id === null
      ? ctx.db.insert("Item", { ...values, created_at: ctx.now() })
      : ctx.db.update("Item", ownRow(ctx, "Item", id, "Producto"), values);
  const itemId = item.id;

  const shops = list(args.p_shop_ids).map((shopId) => ownRow(ctx, "Shop", shopId, "Canal"));
  replaceLinks(
    ctx,
    "ShopItem",
    itemId,
    shops.map((shop) => ({ item_id: itemId, shop_id: shop.id })),
  );

  const groups = list(args.p_modifier_group_ids).map((groupId) =>
    ownRow(ctx, "VariantGroup", groupId, "Grupo"),
  );
  replaceLinks(
    ctx,
    "ItemVariantGroup",
    itemId,
    groups.map((group, index) => ({ item_id: itemId, group_id: group.id, sort_order: index })),
  );

  const prices = (list(args.p_price_lists) as Row[]).map((entry) => {
    let listId = toNumber(entry.price_list_id);
    if (listId === null) {
      const name = String(entry.price_list_name ?? "").trim();
      if (!name) throw raise("Lista de precios sin nombre");
      const existing = rows(ctx, "PriceList").find(
        (row) => row.business_id === businessId && row.name === name,
      );
      listId = Number(
        (existing ?? ctx.db.insert("PriceList", { business_id: businessId, name })).id,
      );
    } else {
      ownRow(ctx, "PriceList", listId, "Lista de precios");
    }
    return { item_id: itemId, price_list_id: listId, price_cents: entry.price_cents };
  });
  replaceLinks(ctx, "ItemPriceList", itemId, prices);

  const components = (list(args.p_combo_components) as Row[]).map((entry) => {
    const component = ownRow(ctx, "Item", entry.itemId, "Componente");
    if (component.id === itemId) throw raise("Un combo no puede contenerse a sí mismo");
    return {
      combo_item_id: itemId,
      component_item_id: component.id,
      quantity: entry.quantity ?? 1,
    };
  });
  replaceLinks(ctx, "ItemCombo", itemId, components);
  return Number(itemId);
}

function searchBarcode(args: Row, ctx: RpcContext): Row | null {
  const businessId = requireBusiness(ctx, args.p_business_id);
  const barcode = String(args.p_barcode ?? "").trim();
  if (!barcode) return null;
  const shopId = toNumber(args.p_shop_id) ?? 0;
  const local = rows(ctx, "Item").find(
    (item) =>
      item.business_id === businessId &&
      item.barcode === barcode &&
      item.is_active === true &&
      (shopId === 0 ||
        rows(ctx, "ShopItem").some((link) => link.item_id === item.id && link.shop_id === shopId)),
  );
  if (local) return shopProduct(ctx, local.id);
  const subscribed = new Set(
    rows(ctx, "BusinessPluginSubscription")
      .filter((row) => row.business_id === businessId)
      .map((row) => row.plugin_id),
  );
  const global = rows(ctx, "GlobalItem").find(
    (item) => item.barcode === barcode && item.is_active === true && subscribed.has(item.plugin_id),
  );
  if (!global) return null;
  const owned = rows(ctx, "Item").some(
    (item) => item.business_id === businessId && item.barcode === barcode,
  );
  if (owned) return null;
  return {
    id: global.id,
    name: global.name,
    price: global.suggested_price,
    global_item_id: global.id,
    base_unit: global.default_pos_unit,
    barcode: global.barcode,
    is_global: true,
  };
}

function batchInsert(args: Row, ctx: RpcContext) {
  const businessId = requireBusiness(ctx, args.p_business_id);
  const shops = list(args.p_shop_ids).map((shopId) => ownRow(ctx, "Shop", shopId, "Canal"));
  const categoryId = toNumber(args.p_category_id);
  if (categoryId !== null) ownRow(ctx, "ItemCategory", categoryId, "Categoría");
  const productKind = rows(ctx, "ItemKind").find((row) => row.name === "PRODUCT")?.id ?? null;
  const skipped: string[] = [];
  let inserted = 0;
  for (const entry of list(args.p_items) as Row[]) {
    const barcode =
      typeof entry.barcode === "string" && entry.barcode.trim() !== ""
        ? entry.barcode.trim()
        : null;
    if (
      barcode &&
      rows(ctx, "Item").some((row) => row.business_id === businessId && row.barcode === barcode)
    ) {
      skipped.push(barcode);
      continue;
    }
    const item = ctx.db.insert("Item", {
      business_id: businessId,
      category_id: categoryId,
      kind_id: productKind,
      name: entry.name,
      price: entry.price ?? 0,
      base_unit: entry.base_unit ?? "UNIT",
      barcode,
      global_item_id: toNumber(entry.global_item_id),
      created_at: ctx.now(),
    });
    shops.forEach((shop) => ctx.db.insert("ShopItem", { item_id: item.id, shop_id: shop.id }));
    inserted += 1;
  }
  return { insertedCount: inserted, skippedBarcodes: skipped };
}

const ITEM_PARAMS = [
  "p_id",
  "p_business_id",
  "p_category_id",
  "p_kind_id",
  "p_name",
  "p_description",
  "p_price",
  "p_cost_price",
  "p_base_unit",
  "p_allow_open_price",
  "p_is_active",
  "p_image_url",
  "p_image_aspect_ratio",
  "p_barcode",
  "p_global_item_id",
  "p_shop_ids",
  "p_modifier_group_ids",
  "p_price_lists",
  "p_combo_components",
];

export const catalogFunctions: Record<string, RpcFunction> = {
  upsert_item: {
    level: "admin",
    params: ITEM_PARAMS,
    optional: ITEM_PARAMS.filter(
      (param) => !["p_business_id", "p_kind_id", "p_name"].includes(param),
    ),
    run: upsertItem,
  },
  search_barcode: {
    level: "operator",
    params: ["p_barcode", "p_business_id", "p_shop_id"],
    optional: ["p_shop_id"],
    run: searchBarcode,
  },
  batch_insert_items: {
    level: "admin",
    params: ["p_business_id", "p_shop_ids", "p_category_id", "p_items"],
    optional: ["p_category_id"],
    run: batchInsert,
  },
};
