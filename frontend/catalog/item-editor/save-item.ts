// The save sequence of the item editor, apart from the screen so each step and each failure
// can be followed: category, first save, removed exclusive groups, exclusive groups, second
// save with every group, and the picture with a third save.
import type {
  ItemSaveInput,
  SentItemCreate,
  VariantGroupInput,
  VariantGroupUpdateInput,
} from "@/data/catalog/types";
import { CHECK_CATALOG } from "@/data/catalog/look-ups";
import { answerWasLost, UnconfirmedWriteError } from "@/data/write-once";
import { itemPayload, type ItemFormValues } from "./item-form";

export interface SaveSteps {
  createCategory: (params: { businessId: number; name: string }) => Promise<{ id: number }>;
  upsertItem: (input: ItemSaveInput) => Promise<{ id: number }>;
  // The ids of the business's items of the new item's name, read before its first write.
  itemsBeforeCreate: (input: ItemSaveInput) => Promise<number[]>;
  findCreatedItem: (sent: SentItemCreate) => Promise<number | null>;
  deleteVariantGroup: (params: { id: number; businessId: number }) => Promise<unknown>;
  updateVariantGroup: (input: VariantGroupUpdateInput) => Promise<{ id: number }>;
  createVariantGroup: (input: VariantGroupInput) => Promise<{ id: number }>;
  uploadImage: (params: {
    file: Blob;
    trace: { businessId: number; itemId: number };
  }) => Promise<{ url: string }>;
  now: () => number;
}

export interface SaveRequest {
  values: ItemFormValues;
  pendingImage: Blob | null;
  categoryCreation: boolean;
  newCategoryName: string;
  isCombo: boolean;
  businessId: number;
  // The edited item's id and stored picture, and the exclusive groups it had at opening.
  itemId: number | null;
  storedImageUrl: string | null;
  openingGroupIds: readonly number[];
  // The id that an earlier attempt, failed further on, gave the new item on its first write:
  // the retry saves that item again instead of inserting a second one.
  createdItemId: number | null;
  // Earlier attempts' first writes that got no answer (a lost connection, a time-out, a
  // gateway's 5xx): each may have made the item all the same, so the retry looks for it before
  // writing again. A write the backend answered with a refusal made nothing and is not here.
  lostCreates: readonly SentItemCreate[];
  // Told of each record the save creates or finds made, so the editor keeps it for a retry.
  onCreated: (record: CreatedRecord) => void;
  // Told of a first write of a new item whose answer never came.
  onCreateLost: (sent: SentItemCreate) => void;
}

export type CreatedRecord =
  | { kind: "category"; id: number }
  | { kind: "item"; id: number }
  // `index` is the group's place in the form's exclusive groups.
  | { kind: "group"; index: number; id: number };

export type SaveOutcome =
  | { kind: "refused"; message: string }
  | { kind: "saved"; id: number; image: "none" | "saved" | "failed"; imageError?: unknown };

// Refusals the operator can fix; any other failure is thrown to the caller.
export const CATEGORY_REQUIRED = "La categoría es requerida para este tipo de artículo.";
export const COMBO_NEEDS_COMPONENTS = "Un combo debe tener al menos un producto.";

// A fresh "v" value makes every saved picture a new address, so no cache shows the old one.
export function versionedImageUrl(url: string, time: number): string {
  return `${url}${url.includes("?") ? "&" : "?"}v=${String(time)}`;
}

// The item one of the earlier lost first writes made, told to the editor as created; none when
// none of them made one. A look-up that fails leaves the item maybe made: nothing is written,
// and the editor says where to check.
async function lostCreateItem(steps: SaveSteps, request: SaveRequest): Promise<number | null> {
  for (const sent of request.lostCreates) {
    // The create's own failure was told when it came.
    const id = await steps.findCreatedItem(sent).catch((lookUpFailure: unknown) => {
      throw new UnconfirmedWriteError(null, lookUpFailure, CHECK_CATALOG);
    });
    if (id !== null) {
      request.onCreated({ kind: "item", id });
      return id;
    }
  }
  return null;
}

// A new item's first write. Its answer, when it comes, is the item, or a refusal that made
// nothing; a lost answer leaves the item maybe made, which the editor keeps for the retry. The
// items of its name already there are read first, so that the retry's look-up never takes one
// of them for it; without them nothing is sent.
async function createItem(
  steps: SaveSteps,
  input: ItemSaveInput,
  request: SaveRequest,
): Promise<number> {
  const before = await steps.itemsBeforeCreate(input);
  const sent = { input, sentAt: steps.now(), before };
  try {
    const { id } = await steps.upsertItem(input);
    request.onCreated({ kind: "item", id });
    return id;
  } catch (failure) {
    if (answerWasLost(failure)) request.onCreateLost(sent);
    throw failure;
  }
}

export async function saveItem(steps: SaveSteps, request: SaveRequest): Promise<SaveOutcome> {
  const { values, businessId, isCombo } = request;

  let categoryId = values.categoryId;
  if (request.categoryCreation && request.newCategoryName) {
    categoryId = (await steps.createCategory({ businessId, name: request.newCategoryName })).id;
    request.onCreated({ kind: "category", id: categoryId });
  }
  if (!isCombo && !categoryId) return { kind: "refused", message: CATEGORY_REQUIRED };
  if (isCombo && values.components.length === 0) {
    return { kind: "refused", message: COMBO_NEEDS_COMPONENTS };
  }

  const payload = itemPayload(values, {
    businessId,
    categoryId,
    isCombo,
    storedImageUrl: request.storedImageUrl,
  });

  // The first save already carries the groups the item keeps, so a failure further on never
  // leaves it stripped of them; the exclusive groups it no longer has are left out so that
  // they can be deleted next.
  const keptExclusive = values.customModifiers.flatMap((group) => (group.id ? [group.id] : []));
  const first = { ...payload, modifierGroups: [...values.modifierGroups, ...keptExclusive] };
  const knownId = request.itemId ?? request.createdItemId ?? (await lostCreateItem(steps, request));
  const itemId =
    knownId === null
      ? await createItem(steps, { ...first, id: null }, request)
      : (await steps.upsertItem({ ...first, id: knownId })).id;

  for (const groupId of request.openingGroupIds) {
    if (!keptExclusive.includes(groupId)) {
      await steps.deleteVariantGroup({ id: groupId, businessId });
    }
  }

  const groupIds = [...values.modifierGroups];
  for (const [index, group] of values.customModifiers.entries()) {
    const fields = {
      business_id: businessId,
      custom_item_id: itemId,
      name: group.name,
      selection_type: group.selection_type as VariantGroupInput["selection_type"],
      min_selections: group.min_selections,
      max_selections: group.max_selections,
      is_required: group.is_required,
      affects_price: group.affects_price,
      options: group.options.map((option) => ({
        ...(option.id ? { id: option.id } : {}),
        name: option.name,
        price_delta: option.price_delta,
      })),
    };
    if (group.id) {
      await steps.updateVariantGroup({ ...fields, id: group.id });
      if (!groupIds.includes(group.id)) groupIds.push(group.id);
    } else {
      const { id } = await steps.createVariantGroup(fields);
      request.onCreated({ kind: "group", index, id });
      groupIds.push(id);
    }
  }

  const saved = { ...payload, id: itemId, modifierGroups: groupIds };
  await steps.upsertItem(saved);

  if (!request.pendingImage) return { kind: "saved", id: itemId, image: "none" };
  try {
    const { url } = await steps.uploadImage({
      file: request.pendingImage,
      trace: { businessId, itemId },
    });
    await steps.upsertItem({ ...saved, image_url: versionedImageUrl(url, steps.now()) });
    return { kind: "saved", id: itemId, image: "saved" };
  } catch (imageError) {
    return { kind: "saved", id: itemId, image: "failed", imageError };
  }
}
