// How an item create or a batch insert whose answer was lost is looked for: among the business's
// items of its names, those made since where the backend stood just before the send (its own
// clock) and not among the ones it held then, one that holds everything sent, read as the
// catalog reads an item. Both load with their write, outside the sales screen's paint.
import { z } from "zod/mini";
import type { BackendClient } from "@/data/client";
import { BaseUnit } from "@/data/domain";
import { rowOf, unwrap } from "@/data/rows";
import {
  FoundInPartError,
  heldParts,
  markOf,
  newRecords,
  sinceMark,
  type BackendMark,
  type OnceOnlyWrite,
  type SentWrite,
} from "@/data/write-once";
import { upsertItemParams } from "./item-params";
import {
  createdItemCandidateSchema,
  itemCodeSchema,
  type BatchInsertItem,
  type BatchInsertParams,
  type BatchInsertResult,
  type CreatedItemCandidate,
  type ItemSaveInput,
} from "./types";

const CREATED_ITEM_SELECT = `*,
  shop_items:ShopItem(shop_id),
  item_price_list:ItemPriceList(price_list_id, price_cents, price_list:PriceList(name)),
  variant_groups:ItemVariantGroup(sort_order, group:VariantGroup(id)),
  components:ItemCombo!combo_item_id(component_item_id, quantity)`;

// The newest items of the names read to mark where the backend stood: only the newest time
// bounds the look-up, and items made at that very time must be among the ids read.
const MARK_ROWS = 100;

// Where the catalog lists what a lost create or batch may have made: the place to look before
// repeating one whose outcome is unknown.
export const CHECK_CATALOG = "Revisá el Catálogo antes de repetir.";

const trimmedCode = (code: string | null | undefined) => code?.trim() || null;
const distinct = (names: readonly string[]) => [...new Set(names)];

// Whether two lists hold the same entries, each as often, in any order.
const sameEntries = <A, B>(sent: readonly A[], held: readonly B[], same: (a: A, b: B) => boolean) =>
  heldParts(sent, held, same) === "whole";

// Where the backend stood among the business's items of these names just before a write.
async function itemsMark(
  client: BackendClient,
  businessId: number,
  names: readonly string[],
): Promise<BackendMark> {
  const data = unwrap(
    await client
      .from("Item")
      .select("id, created_at")
      .eq("business_id", businessId)
      .in("name", distinct(names))
      .order("created_at", { ascending: false })
      .limit(MARK_ROWS),
  );
  return markOf(data);
}

// The business's items of these names made since the mark and not among those it read, each
// read whole: one that can't be read might be the write's, so the look-up fails instead.
async function itemsMadeSince(
  client: BackendClient,
  businessId: number,
  names: readonly string[],
  mark: BackendMark,
): Promise<CreatedItemCandidate[]> {
  const data = unwrap(
    await sinceMark(
      client
        .from("Item")
        .select(CREATED_ITEM_SELECT)
        .eq("business_id", businessId)
        .in("name", distinct(names)),
      mark,
    ).order("created_at", { ascending: false }),
  );
  return newRecords(createdItemCandidateSchema, data, mark.ids);
}

// The item a create whose answer was lost made, if any: one made since the mark that holds every
// field the create sent, with its shops, variant groups (in their order), prices per list and
// combo lines, a field the item leaves empty read as the editor reads it (no cost is 0, no unit
// is by the unit, no shape is square). Anything else, however alike, is someone else's.
export async function findCreatedItem(
  client: BackendClient,
  { sent, before }: Pick<SentWrite<BackendMark, ItemSaveInput>, "sent" | "before">,
): Promise<{ id: number } | null> {
  const params = upsertItemParams(sent);
  const holdsTheCreate = (item: CreatedItemCandidate) =>
    item.name === params.p_name &&
    item.description === params.p_description &&
    trimmedCode(item.barcode) === trimmedCode(params.p_barcode) &&
    item.price === params.p_price &&
    (item.cost_price ?? 0) === params.p_cost_price &&
    item.category_id === params.p_category_id &&
    item.kind_id === params.p_kind_id &&
    (item.base_unit ?? BaseUnit.UNIT) === params.p_base_unit &&
    item.allow_open_price === params.p_allow_open_price &&
    item.is_active === params.p_is_active &&
    item.image_url === params.p_image_url &&
    (item.image_aspect_ratio ?? 1) === params.p_image_aspect_ratio &&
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
  const made = await itemsMadeSince(client, params.p_business_id, [params.p_name], before);
  const found = made.find(holdsTheCreate);
  return found ? { id: found.id } : null;
}

// A new item's first write. A later create of the business's item of the same name is the same
// item typed again: it looks for this one first, and the item found is saved with what is typed
// now.
export function itemCreateLookUp(
  client: BackendClient,
  input: ItemSaveInput,
): Omit<OnceOnlyWrite<{ id: number }, BackendMark, ItemSaveInput>, "send"> {
  return {
    kind: "item-create",
    sent: input,
    sameWrite: (earlier, now) =>
      earlier.business_id === now.business_id && earlier.name === now.name,
    readBefore: () => itemsMark(client, input.business_id, [input.name]),
    findSent: (sent) => findCreatedItem(client, sent),
    whereToCheck: CHECK_CATALOG,
  };
}

// What a batch's look-up must leave out: where the backend stood among the business's items of
// the batch's names, and the batch's codes the business held already (the backend skips those
// lines).
export interface BeforeBatch {
  mark: BackendMark;
  codes: string[];
}

const batchCodes = (items: readonly BatchInsertItem[]) =>
  distinct(items.flatMap((line) => trimmedCode(line.barcode) ?? []));

async function itemsBeforeBatch(
  client: BackendClient,
  { businessId, items }: BatchInsertParams,
): Promise<BeforeBatch> {
  const codes = batchCodes(items);
  const [mark, holding] = await Promise.all([
    itemsMark(
      client,
      businessId,
      items.map((line) => line.name),
    ),
    codes.length > 0
      ? client.from("Item").select("id, barcode").eq("business_id", businessId).in("barcode", codes)
      : null,
  ]);
  const held = holding ? rowOf(z.array(itemCodeSchema), unwrap(holding)) : [];
  return { mark, codes: held.flatMap((item) => trimmedCode(item.barcode) ?? []) };
}

// Whether an item holds a batch line in the batch's category and shops: the line's name, price,
// code, global entry and unit (an item without a unit is sold by the unit).
const holdsLine =
  ({ categoryId, shopIds }: BatchInsertParams, line: BatchInsertItem) =>
  (item: CreatedItemCandidate) =>
    item.name === line.name &&
    item.price === line.price &&
    trimmedCode(item.barcode) === trimmedCode(line.barcode) &&
    item.global_item_id === line.global_item_id &&
    (item.base_unit ?? BaseUnit.UNIT) === line.base_unit &&
    item.category_id === categoryId &&
    sameEntries(shopIds, item.shop_items, (id, link) => id === link.shop_id);

// The batch a lost insert made: for every line, an item made since the mark that holds it, each
// item taken for one line only; a line whose code the business held already may have been
// skipped instead. Some lines found and others not leaves the batch in doubt.
async function findInsertedBatch(
  client: BackendClient,
  { sent, before }: Pick<SentWrite<BeforeBatch, BatchInsertParams>, "sent" | "before">,
): Promise<BatchInsertResult | null> {
  const candidates = await itemsMadeSince(
    client,
    sent.businessId,
    sent.items.map((line) => line.name),
    before.mark,
  );
  const found: BatchInsertItem[] = [];
  const skippedBarcodes: string[] = [];
  let missing = 0;
  for (const line of sent.items) {
    const at = candidates.findIndex(holdsLine(sent, line));
    const code = trimmedCode(line.barcode);
    if (at >= 0) {
      candidates.splice(at, 1);
      found.push(line);
    } else if (code !== null && before.codes.includes(code)) {
      skippedBarcodes.push(code);
    } else {
      missing += 1;
    }
  }
  if (missing === 0) return { insertedCount: found.length, skippedBarcodes };
  if (found.length === 0) return null;
  throw new FoundInPartError(found, (line) => line.name);
}

// Whether two lines of a batch would make the same item.
export const sameBatchLine = (a: BatchInsertItem, b: BatchInsertItem) =>
  a.name === b.name &&
  a.price === b.price &&
  trimmedCode(a.barcode) === trimmedCode(b.barcode) &&
  a.global_item_id === b.global_item_id &&
  a.base_unit === b.base_unit;

// A batch is an earlier one sent again when it goes to the same category and shops with lines
// all among the earlier one's: the same lines, or those left once the lines found recorded are
// taken out. Found whole, the earlier batch stands for it.
function sameBatch(earlier: BatchInsertParams, now: BatchInsertParams): boolean {
  return (
    earlier.businessId === now.businessId &&
    earlier.categoryId === now.categoryId &&
    sameEntries(earlier.shopIds, now.shopIds, (a, b) => a === b) &&
    heldParts(earlier.items, now.items, sameBatchLine) !== "none"
  );
}

export function batchInsertLookUp(
  client: BackendClient,
  params: BatchInsertParams,
): Omit<OnceOnlyWrite<BatchInsertResult, BeforeBatch, BatchInsertParams>, "send"> {
  return {
    kind: "item-batch-insert",
    sent: params,
    sameWrite: sameBatch,
    readBefore: () => itemsBeforeBatch(client, params),
    findSent: (sent) => findInsertedBatch(client, sent),
    whereToCheck: CHECK_CATALOG,
  };
}
