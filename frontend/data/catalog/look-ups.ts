// How an item create or a batch insert whose answer was lost is looked for: the items made
// since it left, and not there before it, that hold everything it sent. The item editor reads
// what was there before its create and asks at its retry; the batch loads this with its send.
import { z } from "zod/mini";
import type { BackendClient } from "@/data/client";
import { rowOf, unwrap, type BackendAnswer } from "@/data/rows";
import {
  earliestAfter,
  heldParts,
  newSince,
  partlyFound,
  type OnceOnlyWrite,
  type SentWrite,
} from "@/data/write-once";
import { upsertItemParams } from "./item-params";
import {
  createdItemCandidateSchema,
  itemCodeSchema,
  itemIdSchema,
  type BatchInsertItem,
  type BatchInsertParams,
  type BatchInsertResult,
  type CreatedItemCandidate,
  type ItemSaveInput,
  type SentItemCreate,
} from "./types";

const CREATED_ITEM_SELECT = `*,
  shop_items:ShopItem(shop_id),
  item_price_list:ItemPriceList(price_list_id, price_cents, price_list:PriceList(name)),
  variant_groups:ItemVariantGroup(sort_order, group:VariantGroup(id)),
  components:ItemCombo!combo_item_id(component_item_id, quantity)`;

const trimmedCode = (code: string | null) => code?.trim() || null;

// Whether two lists hold the same entries, each as often, in any order.
const sameEntries = <A, B>(sent: readonly A[], held: readonly B[], same: (a: A, b: B) => boolean) =>
  heldParts(sent, held, same) === "whole";

// What the look-up for a lost create must leave out: the business's items of its name, read
// before it is sent. An item someone made earlier with the very same fields is theirs, however
// close to the send it was made.
export async function itemsBeforeCreate(
  client: BackendClient,
  input: ItemSaveInput,
): Promise<number[]> {
  const params = upsertItemParams(input);
  const data = unwrap(
    await client
      .from("Item")
      .select("id")
      .eq("business_id", params.p_business_id)
      .eq("name", params.p_name),
  );
  return rowOf(z.array(itemIdSchema), data).map((item) => item.id);
}

// The item a create whose answer was lost made, if any: one of the business's items made after
// it left, and not among those read before it, that holds every field the create sent, with its
// shops, variant groups (in their order), prices per list and combo lines. Anything else,
// however alike, is someone else's: the caller creates the item afresh.
export async function findCreatedItem(
  client: BackendClient,
  sent: SentItemCreate,
): Promise<number | null> {
  const params = upsertItemParams(sent.input);
  const data = unwrap(
    await client
      .from("Item")
      .select(CREATED_ITEM_SELECT)
      .eq("business_id", params.p_business_id)
      .eq("name", params.p_name)
      .gte("created_at", earliestAfter(sent.sentAt))
      .order("created_at", { ascending: false }),
  );
  const holdsTheCreate = (item: CreatedItemCandidate) =>
    item.name === params.p_name &&
    item.description === params.p_description &&
    trimmedCode(item.barcode) === trimmedCode(params.p_barcode) &&
    item.price === params.p_price &&
    item.cost_price === params.p_cost_price &&
    item.category_id === params.p_category_id &&
    item.kind_id === params.p_kind_id &&
    item.base_unit === params.p_base_unit &&
    item.allow_open_price === params.p_allow_open_price &&
    item.is_active === params.p_is_active &&
    item.image_url === params.p_image_url &&
    item.image_aspect_ratio === params.p_image_aspect_ratio &&
    item.global_item_id === params.p_global_item_id &&
    sameEntries(params.p_shop_ids, item.shop_items, (id, link) => id === link.shop_id) &&
    item.variant_groups.length === params.p_modifier_group_ids.length &&
    [...item.variant_groups]
      .sort((a, b) => a.sort_order - b.sort_order)
      .every((link, index) => link.group.id === params.p_modifier_group_ids[index]) &&
    sameEntries(
      params.p_price_lists,
      item.item_price_list,
      (entry, held) =>
        entry.price_cents === held.price_cents &&
        (entry.price_list_id
          ? entry.price_list_id === held.price_list_id
          : entry.price_list_name?.trim() === held.price_list?.name),
    ) &&
    sameEntries(
      params.p_combo_components,
      item.components,
      (line, held) => line.itemId === held.component_item_id && line.quantity === held.quantity,
    );
  return (
    newSince(rowOf(z.array(createdItemCandidateSchema), data), sent).find(holdsTheCreate)?.id ??
    null
  );
}

// Where the catalog lists what a batch insert may have made: the place to look before repeating
// one whose outcome is unknown.
export const CHECK_CATALOG = "Revisá el Catálogo antes de repetir.";

// What the look-up for a lost batch must leave out: the business's items made within the clock
// margin of the send, and its items that held one of the batch's codes already (those lines the
// backend skips).
async function itemsBeforeBatch(
  client: BackendClient,
  businessId: number,
  codes: readonly string[],
): Promise<{ ids: number[]; codes: string[] }> {
  const read = async (query: PromiseLike<BackendAnswer<unknown>>) =>
    rowOf(z.array(itemCodeSchema), unwrap(await query));
  const items = () => client.from("Item").select("id, barcode").eq("business_id", businessId);
  const [made, holding] = await Promise.all([
    read(items().gte("created_at", earliestAfter(Date.now()))),
    codes.length > 0 ? read(items().in("barcode", [...codes])) : [],
  ]);
  return {
    ids: made.map((item) => item.id),
    codes: holding.flatMap((item) => trimmedCode(item.barcode) ?? []),
  };
}

// The batch a lost insert made: for every line, an item of the business made since the send
// and not there before, holding the line's name, price, code, global entry and unit in the
// batch's category and shops, each item taken for one line only; a line whose code the business
// held already may have been skipped instead. Only some lines found leaves the batch in doubt:
// whether the backend inserts a batch whole is its own affair.
async function findInsertedBatch(
  client: BackendClient,
  { businessId, shopIds, categoryId, items }: BatchInsertParams,
  { sentAt, before }: SentWrite<{ ids: number[]; codes: string[] }>,
): Promise<BatchInsertResult | null> {
  const data = unwrap(
    await client
      .from("Item")
      .select(CREATED_ITEM_SELECT)
      .eq("business_id", businessId)
      .in("name", [...new Set(items.map((line) => line.name))])
      .gte("created_at", earliestAfter(sentAt))
      .order("created_at", { ascending: false }),
  );
  const candidates = newSince(rowOf(z.array(createdItemCandidateSchema), data), {
    sentAt,
    before: before.ids,
  });
  const holdsLine = (line: BatchInsertItem) => (item: CreatedItemCandidate) =>
    item.name === line.name &&
    item.price === line.price &&
    trimmedCode(item.barcode) === trimmedCode(line.barcode) &&
    item.global_item_id === line.global_item_id &&
    item.base_unit === line.base_unit &&
    item.category_id === categoryId &&
    sameEntries(shopIds, item.shop_items, (id, link) => id === link.shop_id);
  const skippedBarcodes: string[] = [];
  let insertedCount = 0;
  let missing = 0;
  for (const line of items) {
    const at = candidates.findIndex(holdsLine(line));
    const code = trimmedCode(line.barcode);
    if (at >= 0) {
      candidates.splice(at, 1);
      insertedCount += 1;
    } else if (code !== null && before.codes.includes(code)) {
      skippedBarcodes.push(code);
    } else {
      missing += 1;
    }
  }
  if (missing === 0) return { insertedCount, skippedBarcodes };
  if (insertedCount === 0) return null;
  throw partlyFound();
}

export function batchInsertLookUp(
  client: BackendClient,
  params: BatchInsertParams,
): Omit<OnceOnlyWrite<BatchInsertResult, { ids: number[]; codes: string[] }>, "send"> {
  const codes = [...new Set(params.items.flatMap((line) => trimmedCode(line.barcode) ?? []))];
  return {
    kind: "item-batch-insert",
    sent: params,
    readBefore: () => itemsBeforeBatch(client, params.businessId, codes),
    findSent: (sent) => findInsertedBatch(client, params, sent),
    whereToCheck: CHECK_CATALOG,
  };
}
