import type { ItemSaveInput } from "./types";

// The parameters of `upsert_item`. An empty text, 0 or false stands for "not given" and sends
// the default; only the active flag keeps a given false, and a price or cost given as none is
// sent as none: the item keeps having none, rather than the 0 a default would give it.
export function upsertItemParams(input: ItemSaveInput) {
  return {
    p_id: input.id || null,
    p_business_id: input.business_id,
    p_category_id: input.category_id || null,
    p_kind_id: input.kind_id,
    p_name: input.name,
    p_description: input.description || null,
    p_price: input.price === null ? null : input.price || 0,
    p_cost_price: input.cost_price === null ? null : input.cost_price || 0,
    p_base_unit: input.base_unit || "UNIT",
    p_allow_open_price: input.allow_open_price || false,
    p_is_active: input.is_active ?? true,
    p_image_url: input.image_url || null,
    p_image_aspect_ratio: input.image_aspect_ratio || 1,
    p_barcode: input.barcode || null,
    p_global_item_id: input.global_item_id || null,
    p_shop_ids: input.shopIds ?? [],
    p_modifier_group_ids: input.modifierGroups ?? [],
    p_price_lists: input.price_lists ?? [],
    p_combo_components: input.components ?? [],
  };
}
