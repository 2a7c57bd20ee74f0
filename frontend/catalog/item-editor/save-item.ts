// The save sequence of the item editor, apart from the screen so each step and each failure
// can be followed: category, first save, removed exclusive groups, exclusive groups, second
// save with every group, and the picture with a third save.
import type {
  ItemSaveInput,
  VariantGroupInput,
  VariantGroupUpdateInput,
} from "@/data/catalog/types";
import { itemPayload, type ItemFormValues } from "./item-form";

export interface SaveSteps {
  createCategory: (params: { businessId: number; name: string }) => Promise<{ id: number }>;
  upsertItem: (input: ItemSaveInput) => Promise<{ id: number }>;
  // A new item's first write, sent once: an earlier one of the same item whose answer was lost
  // is looked for first, and one that can't be told made or not is thrown in doubt.
  createItem: (input: ItemSaveInput) => Promise<{ id: number }>;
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
  // Told of each record the save creates or finds made, so the editor keeps it for a retry.
  onCreated: (record: CreatedRecord) => void;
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
  const knownId = request.itemId ?? request.createdItemId;
  let itemId: number;
  if (knownId === null) {
    itemId = (await steps.createItem({ ...first, id: null })).id;
    request.onCreated({ kind: "item", id: itemId });
  } else {
    itemId = (await steps.upsertItem({ ...first, id: knownId })).id;
  }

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
