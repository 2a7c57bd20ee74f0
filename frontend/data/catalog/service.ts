import type { BackendClient } from "@/data/client";
import { putImage, requestImageUpload } from "@/data/images/upload";
import { z } from "zod/mini";
import { pageOf, rowOf, rowsOf, unwrap, type CountedPage } from "@/data/rows";
import { roundToCents } from "@/data/domain";
import { writeOnce } from "@/data/write-once";
import { upsertItemParams } from "./item-params";
import {
  adminItemSchema,
  barcodeLookupResultSchema,
  batchInsertResultSchema,
  comboComponentRowSchema,
  globalItemSchema,
  itemCategorySchema,
  itemKindSchema,
  itemNameByBarcodeSchema,
  itemVariantGroupsSchema,
  priceListSchema,
  shopProductSchema,
  variantGroupRowSchema,
  variantGroupWithOptionsSchema,
  variantOptionRowSchema,
  type AdminItem,
  type BarcodeLookupResult,
  type BatchInsertParams,
  type BatchInsertResult,
  type BusinessItemsPageParams,
  type ComboComponentRow,
  type GlobalItem,
  type GlobalItemSearchParams,
  type ItemCategory,
  type ItemKind,
  type ItemNameByBarcode,
  type ItemSaveInput,
  type ItemVariantGroupEntry,
  type PriceList,
  type ShopProduct,
  type ShopProductSearchParams,
  type ShopProductsPageParams,
  type VariantGroupInput,
  type VariantGroupRow,
  type VariantGroupUpdateInput,
  type VariantGroupWithOptions,
  type VariantOptionInput,
} from "./types";

const VARIANT_GROUP_EMBED = `group:VariantGroup(id, name, selection_type, min_selections,
  max_selections, affects_price, is_required, custom_item_id,
  options:VariantOption(id, name, price_delta, sort_order))`;

function shopProductSelect(kindRequired: boolean): string {
  return `*,
    category:ItemCategory(id, name),
    kind:ItemKind${kindRequired ? "!inner" : ""}(id, name),
    shop_items:ShopItem!inner(shop_id),
    variant_groups:ItemVariantGroup(sort_order, ${VARIANT_GROUP_EMBED}),
    components:ItemCombo!combo_item_id(quantity, component:Item!component_item_id(name)),
    global_item:GlobalItem(barcode),
    item_price_list:ItemPriceList(price_list_id, price_cents)`;
}

const ADMIN_ITEM_SELECT = `*,
  category:ItemCategory(id, name),
  kind:ItemKind(id, name),
  shop_items:ShopItem(shop_id),
  item_price_list:ItemPriceList(price_list_id, price_cents)`;

const PRICE_LIST_COLUMNS = "id, name, is_default";

const DIGITS_ONLY = /^\d+$/;

function pageRange(page: number, pageSize: number): [number, number] {
  const from = (page - 1) * pageSize;
  return [from, from + pageSize - 1];
}

// A PostgREST or-list is parsed from the text itself, so typed text has to be quoted to
// stay one value: inside double quotes only backslash and the quote need escaping. The
// LIKE wildcards are escaped too, so the text matches literally; PostgREST turns every
// "*" of a LIKE pattern into "%", so a typed "*" can only be kept as a one-character
// wildcard ("_"), which still matches the "*" itself.
function literalContainsFilter(columns: string[], text: string): string {
  const like = `%${text.replace(/[\\%_]/g, "\\$&").replace(/\*/g, "_")}%`;
  const quoted = `"${like.replace(/[\\"]/g, "\\$&")}"`;
  return columns.map((column) => `${column}.ilike.${quoted}`).join(",");
}

export async function getShopProductsPage(
  client: BackendClient,
  { shopId, page, pageSize, search, categoryId }: ShopProductsPageParams,
): Promise<CountedPage<ShopProduct>> {
  const combos = categoryId === "COMBOS";
  let query = client
    .from("Item")
    .select(shopProductSelect(combos), { count: "exact" })
    .eq("shop_items.shop_id", shopId)
    .eq("is_active", true);
  const text = search?.trim();
  if (text) {
    query = DIGITS_ONLY.test(text)
      ? query.ilike("barcode", `%${text}%`)
      : query.ilike("name", `%${text}%`);
  }
  if (combos) {
    query = query.eq("kind.name", "COMBO");
  } else if (categoryId !== null && categoryId !== undefined && categoryId !== "ALL") {
    query = query.eq("category_id", categoryId);
  }
  return pageOf(
    shopProductSchema,
    await query.order("name", { ascending: true }).range(...pageRange(page, pageSize)),
  );
}

export async function searchShopProducts(
  client: BackendClient,
  { shopId, searchQuery, limit = 20 }: ShopProductSearchParams,
): Promise<ShopProduct[]> {
  const text = searchQuery.trim();
  const base = () =>
    client
      .from("Item")
      .select(shopProductSelect(false))
      .eq("shop_items.shop_id", shopId)
      .eq("is_active", true);

  let exact: ShopProduct[] = [];
  if (DIGITS_ONLY.test(text)) {
    const data = unwrap(await base().eq("barcode", text).limit(limit));
    exact = rowsOf(shopProductSchema, data);
  }

  let others: ShopProduct[] = [];
  const room = limit - exact.length;
  if (room > 0) {
    let query = base().or(literalContainsFilter(["name", "barcode", "description"], text));
    if (exact.length > 0) {
      query = query.not("id", "in", `(${exact.map((row) => row.id).join(",")})`);
    }
    const data = unwrap(await query.limit(room));
    others = rowsOf(shopProductSchema, data);
  }
  return [...exact, ...others];
}

export async function getItemKinds(client: BackendClient): Promise<ItemKind[]> {
  const data = unwrap(await client.from("ItemKind").select("*").order("id", { ascending: true }));
  return rowsOf(itemKindSchema, data).filter((kind) => kind.name !== "DIGITAL");
}

export async function getBusinessItems(
  client: BackendClient,
  businessId: number,
): Promise<AdminItem[]> {
  const data = unwrap(
    await client
      .from("Item")
      .select(ADMIN_ITEM_SELECT)
      .eq("business_id", businessId)
      .order("created_at", { ascending: false }),
  );
  return rowsOf(adminItemSchema, data);
}

export async function getBusinessItemsPage(
  client: BackendClient,
  params: BusinessItemsPageParams,
): Promise<CountedPage<AdminItem>> {
  const { businessId, page, pageSize, search, searchNameOnly, categoryId, kindId } = params;
  const { sortBy, sortDirection } = params;
  let query = client
    .from("Item")
    .select(ADMIN_ITEM_SELECT, { count: "exact" })
    .eq("business_id", businessId);
  const text = search?.trim();
  if (text) {
    query =
      DIGITS_ONLY.test(text) && !searchNameOnly
        ? query.ilike("barcode", `%${text}%`)
        : query.ilike("name", `%${text}%`);
  }
  if (categoryId) query = query.eq("category_id", categoryId);
  if (kindId) query = query.eq("kind_id", kindId);
  query = sortBy
    ? query.order(sortBy, { ascending: sortDirection === "asc" })
    : query.order("created_at", { ascending: false });
  return pageOf(adminItemSchema, await query.range(...pageRange(page, pageSize)));
}

export async function upsertItem(
  client: BackendClient,
  input: ItemSaveInput,
): Promise<{ id: number }> {
  const data = unwrap(await client.rpc("upsert_item", upsertItemParams(input)));
  // The new item's id: without it the item is not known to be saved.
  return { id: rowOf(z.int().check(z.positive()), data) };
}

// A new item's first write, sent once: with its answer lost, the item it may have made is looked
// for before anything is sent again (the look-up loads with the write, so the screens that only
// read the catalog never carry it).
export async function createItem(
  client: BackendClient,
  input: ItemSaveInput,
): Promise<{ id: number }> {
  const { itemCreateLookUp } = await import("./look-ups");
  return writeOnce({ ...itemCreateLookUp(client, input), send: () => upsertItem(client, input) });
}

async function setItemActive(
  client: BackendClient,
  itemId: number,
  isActive: boolean,
): Promise<AdminItem> {
  return rowOf(
    adminItemSchema,
    unwrap(
      await client.from("Item").update({ is_active: isActive }).eq("id", itemId).select().single(),
    ),
  );
}

export function deactivateItem(client: BackendClient, itemId: number): Promise<AdminItem> {
  return setItemActive(client, itemId, false);
}

export function activateItem(client: BackendClient, itemId: number): Promise<AdminItem> {
  return setItemActive(client, itemId, true);
}

// The item picture goes up as its bytes, read in full, with their length stated, so the
// image store gets a sized body rather than a stream.
export async function uploadItemImage(
  client: BackendClient,
  file: Blob,
  trace: { businessId: number; itemId: number },
): Promise<{ url: string }> {
  const grant = await requestImageUpload(client, file, "ITEM_IMAGE", trace);
  const bytes = await file.arrayBuffer();
  await putImage(grant.presignedUrl, bytes, {
    "Content-Type": file.type,
    "Content-Length": String(bytes.byteLength),
  });
  return { url: grant.url };
}

export async function getComboComponents(
  client: BackendClient,
  comboItemId: number,
): Promise<ComboComponentRow[]> {
  const data = unwrap(
    await client
      .from("ItemCombo")
      .select(
        "id, quantity, component_item_id, component:Item!component_item_id(id, name, price, image_url)",
      )
      .eq("combo_item_id", comboItemId),
  );
  // The lines of one combo: a line that can't be read leaves the combo unreadable, never saved
  // again without it.
  return rowOf(z.array(comboComponentRowSchema), data);
}

export async function getItemVariantGroups(
  client: BackendClient,
  itemId: number,
): Promise<ItemVariantGroupEntry[]> {
  const data = unwrap(
    await client
      .from("ItemVariantGroup")
      .select(`sort_order, ${VARIANT_GROUP_EMBED}`)
      .eq("item_id", itemId)
      .order("sort_order", { ascending: true }),
  );
  return rowOf(itemVariantGroupsSchema, data);
}

export async function searchBarcode(
  client: BackendClient,
  { barcode, businessId, shopId }: { barcode: string; businessId: number; shopId: number },
): Promise<BarcodeLookupResult> {
  const data = unwrap(
    await client.rpc("search_barcode", {
      p_barcode: barcode,
      p_business_id: businessId,
      p_shop_id: shopId,
    }),
  );
  return rowOf(barcodeLookupResultSchema, data ?? null);
}

// The catalog screen's scan: the business's active item with that code, as a list row.
// Duplicate codes exist in real catalogs, so the read takes the first row instead of
// failing on "more than one".
export async function findActiveItemByBarcode(
  client: BackendClient,
  { businessId, barcode }: { businessId: number; barcode: string },
): Promise<AdminItem | null> {
  const data = unwrap(
    await client
      .from("Item")
      .select(ADMIN_ITEM_SELECT)
      .eq("business_id", businessId)
      .eq("barcode", barcode)
      .eq("is_active", true)
      .limit(1)
      .maybeSingle(),
  );
  return rowOf(z.nullable(adminItemSchema), data ?? null);
}

// The batch insert's scan: whether the business holds the code at all, active or not.
export async function findItemByBarcode(
  client: BackendClient,
  { businessId, barcode }: { businessId: number; barcode: string },
): Promise<ItemNameByBarcode | null> {
  const data = unwrap(
    await client
      .from("Item")
      .select("id, name")
      .eq("business_id", businessId)
      .eq("barcode", barcode)
      .limit(1)
      .maybeSingle(),
  );
  return rowOf(z.nullable(itemNameByBarcodeSchema), data ?? null);
}

export async function searchGlobalItems(
  client: BackendClient,
  { searchQuery, pluginId, limit = 20 }: GlobalItemSearchParams,
): Promise<GlobalItem[]> {
  const text = searchQuery.trim();
  let query = client.from("GlobalItem").select("*").eq("plugin_id", pluginId).eq("is_active", true);
  query = DIGITS_ONLY.test(text) ? query.eq("barcode", text) : query.ilike("name", `%${text}%`);
  return rowsOf(globalItemSchema, unwrap(await query.limit(limit)));
}

// How a batch whose answer is lost is looked for loads with the first batch: the screens that
// only read the catalog never carry it.
export async function batchInsertItems(
  client: BackendClient,
  params: BatchInsertParams,
): Promise<BatchInsertResult> {
  const { batchInsertLookUp } = await import("./look-ups");
  return writeOnce({
    ...batchInsertLookUp(client, params),
    send: async () =>
      rowOf(
        batchInsertResultSchema,
        unwrap(
          await client.rpc("batch_insert_items", {
            p_business_id: params.businessId,
            p_shop_ids: params.shopIds,
            p_category_id: params.categoryId,
            p_items: params.items,
          }),
        ),
      ),
  });
}

export function hasVariants(product: { variant_groups?: unknown[] | null }): boolean {
  return (product.variant_groups?.length ?? 0) > 0;
}

export async function getPriceLists(
  client: BackendClient,
  businessId: number,
): Promise<PriceList[]> {
  return rowsOf(
    priceListSchema,
    unwrap(
      await client
        .from("PriceList")
        .select(PRICE_LIST_COLUMNS)
        .eq("business_id", businessId)
        .order("id", { ascending: true }),
    ),
  );
}

export async function createPriceList(
  client: BackendClient,
  { businessId, name }: { businessId: number; name: string },
): Promise<PriceList> {
  return rowOf(
    priceListSchema,
    unwrap(
      await client
        .from("PriceList")
        .insert({ business_id: businessId, name, is_default: false })
        .select(PRICE_LIST_COLUMNS)
        .single(),
    ),
  );
}

export async function updatePriceList(
  client: BackendClient,
  { id, name }: { id: number; name: string },
): Promise<PriceList> {
  return rowOf(
    priceListSchema,
    unwrap(
      await client
        .from("PriceList")
        .update({ name })
        .eq("id", id)
        .select(PRICE_LIST_COLUMNS)
        .single(),
    ),
  );
}

export async function getCategories(
  client: BackendClient,
  businessId: number | string,
): Promise<ItemCategory[]> {
  return rowsOf(
    itemCategorySchema,
    unwrap(
      await client
        .from("ItemCategory")
        .select("*")
        .eq("business_id", Number(businessId))
        .eq("is_active", true)
        .order("name", { ascending: true }),
    ),
  );
}

export async function createCategory(
  client: BackendClient,
  { businessId, name }: { businessId: number; name: string },
): Promise<ItemCategory> {
  return rowOf(
    itemCategorySchema,
    unwrap(
      await client.from("ItemCategory").insert({ business_id: businessId, name }).select().single(),
    ),
  );
}

async function updateCategoryRow(
  client: BackendClient,
  id: number,
  changes: Partial<ItemCategory>,
): Promise<ItemCategory> {
  return rowOf(
    itemCategorySchema,
    unwrap(await client.from("ItemCategory").update(changes).eq("id", id).select().single()),
  );
}

export function updateCategory(
  client: BackendClient,
  { id, name }: { id: number; name: string },
): Promise<ItemCategory> {
  return updateCategoryRow(client, id, { name });
}

// A category is never removed: its items keep pointing at it.
export function deleteCategory(client: BackendClient, categoryId: number): Promise<ItemCategory> {
  return updateCategoryRow(client, categoryId, { is_active: false });
}

export async function getVariantGroups(
  client: BackendClient,
  businessId: number,
): Promise<VariantGroupWithOptions[]> {
  return rowsOf(
    variantGroupWithOptionsSchema,
    unwrap(
      await client
        .from("VariantGroup")
        .select("*, options:VariantOption(*)")
        .eq("business_id", businessId)
        .is("custom_item_id", null)
        .order("id", { ascending: false }),
    ),
  );
}

function optionRow(groupId: number, option: VariantOptionInput, position: number) {
  return {
    group_id: groupId,
    name: option.name,
    price_delta: roundToCents(option.price_delta),
    sort_order: position,
    is_active: true,
  };
}

export async function createVariantGroup(
  client: BackendClient,
  input: VariantGroupInput,
): Promise<VariantGroupRow> {
  const { options = [], ...fields } = input;
  const data = unwrap(await client.from("VariantGroup").insert(fields).select().single());
  const group = rowOf(variantGroupRowSchema, data);
  if (options.length > 0) {
    const rows = options.map((option, position) => optionRow(group.id, option, position));
    const { error: optionsError } = await client.from("VariantOption").insert(rows);
    if (optionsError) {
      // A group without its options would be offered at the till as an empty choice and
      // a retry would add a second group, so the half-made group goes.
      await client.from("VariantGroup").delete().eq("id", group.id);
      throw optionsError;
    }
  }
  return group;
}

export async function updateVariantGroup(
  client: BackendClient,
  input: VariantGroupUpdateInput,
): Promise<VariantGroupRow> {
  const { id, options = [], ...fields } = input;
  const group = rowOf(
    variantGroupRowSchema,
    unwrap(await client.from("VariantGroup").update(fields).eq("id", id).select().single()),
  );

  const current = unwrap(await client.from("VariantOption").select("id").eq("group_id", id));
  const keptIds = new Set(options.flatMap((option) => (option.id ? [option.id] : [])));
  // The group's options, read whole: one left out would be kept by mistake.
  const removedIds = rowOf(z.array(z.object({ id: z.number() })), current)
    .map((row) => row.id)
    .filter((optionId) => !keptIds.has(optionId));
  if (removedIds.length > 0) {
    unwrap(await client.from("VariantOption").delete().in("id", removedIds));
  }

  const positioned = options.map((option, position) => ({ option, position }));
  const existing = positioned
    .filter(({ option }) => option.id)
    .map(({ option, position }) => ({ id: option.id, ...optionRow(id, option, position) }));
  const added = positioned
    .filter(({ option }) => !option.id)
    .map(({ option, position }) => optionRow(id, option, position));
  if (existing.length > 0) {
    unwrap(await client.from("VariantOption").upsert(existing));
  }
  if (added.length > 0) {
    unwrap(await client.from("VariantOption").insert(added));
  }
  return group;
}

export const VARIANT_GROUP_IN_USE =
  "No se puede eliminar el grupo: hay artículos que lo usan. Quítalo de esos artículos primero.";

export async function deleteVariantGroup(
  client: BackendClient,
  { id }: { id: number },
): Promise<true> {
  // Items that link the group keep the group row from being deleted; finding that out
  // only after the options are gone would leave the group empty on those items. The links
  // are read through the group's own relation, so no link column is spelled out here.
  const group = unwrap(
    await client
      .from("VariantGroup")
      .select("id, links:ItemVariantGroup(item_id)")
      .eq("id", id)
      .limit(1, { referencedTable: "links" })
      .maybeSingle(),
  );
  const links =
    rowOf(z.nullable(z.object({ links: z.nullable(z.array(z.unknown())) })), group ?? null)
      ?.links ?? [];
  if (links.length > 0) throw new Error(VARIANT_GROUP_IN_USE);

  const removed = unwrap(await client.from("VariantOption").delete().eq("group_id", id).select());
  const { error } = await client.from("VariantGroup").delete().eq("id", id);
  if (error) {
    // The group is still there: give it back the options it had.
    const restored = rowsOf(variantOptionRowSchema, removed);
    if (restored.length > 0) await client.from("VariantOption").insert(restored);
    throw error;
  }
  return true;
}
