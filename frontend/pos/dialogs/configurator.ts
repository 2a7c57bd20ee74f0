// The configurator's choices and rules, apart from the dialog that shows them.
import type { ItemVariantGroupEntry } from "@/data/catalog/types";
import type { CartItem, SelectedModifier } from "../cart/types";

export interface Choices {
  // Single and multi groups: option ids in the order they were switched on.
  options: Record<number, number[]>;
  // Multi-slot groups: slots in the order each was first filled.
  slots: Record<number, { slot: number; optionId: number }[]>;
}

export const noChoices: Choices = { options: {}, slots: {} };

// A single group's choice replaces the earlier one; it can't be undone, only changed.
export function chooseSingle(choices: Choices, groupId: number, optionId: number): Choices {
  return { ...choices, options: { ...choices.options, [groupId]: [optionId] } };
}

// A multi group's option toggles; switching one on waits until fewer than the maximum are on.
export function toggleMulti(
  choices: Choices,
  group: Pick<ItemVariantGroupEntry, "id" | "max_selections">,
  optionId: number,
): Choices {
  const current = choices.options[group.id] ?? [];
  if (current.includes(optionId)) {
    const next = current.filter((id) => id !== optionId);
    return { ...choices, options: { ...choices.options, [group.id]: next } };
  }
  if (current.length >= group.max_selections) return choices;
  return { ...choices, options: { ...choices.options, [group.id]: [...current, optionId] } };
}

// A slot takes a new option in its place; an empty slot joins at the end of the fill order.
export function fillSlot(
  choices: Choices,
  groupId: number,
  slot: number,
  optionId: number,
): Choices {
  const current = choices.slots[groupId] ?? [];
  const next = current.some((entry) => entry.slot === slot)
    ? current.map((entry) => (entry.slot === slot ? { slot, optionId } : entry))
    : [...current, { slot, optionId }];
  return { ...choices, slots: { ...choices.slots, [groupId]: next } };
}

// Only required groups are checked, and then against their minimum (a single group: one).
export function isGroupSatisfied(group: ItemVariantGroupEntry, choices: Choices): boolean {
  if (!group.is_required) return true;
  if (group.selection_type === "multi_slot") {
    return (choices.slots[group.id] ?? []).length >= group.min_selections;
  }
  const chosen = (choices.options[group.id] ?? []).length;
  return group.selection_type === "single" ? chosen > 0 : chosen >= group.min_selections;
}

export function canConfirm(groups: ItemVariantGroupEntry[], choices: Choices): boolean {
  return groups.every((group) => isGroupSatisfied(group, choices));
}

// What the dialog shows: the base price plus the deltas of the groups that affect the price;
// the cart line is priced by the cart's own rule.
export function previewAddition(groups: ItemVariantGroupEntry[], choices: Choices): number {
  return groups
    .filter((group) => group.affects_price && group.selection_type !== "multi_slot")
    .flatMap((group) => {
      const chosen = choices.options[group.id] ?? [];
      return group.options.filter((option) => chosen.includes(option.id));
    })
    .reduce((sum, option) => sum + option.price_delta, 0);
}

export function buildModifiers(
  item: Pick<CartItem, "variant_groups">,
  choices: Choices,
): SelectedModifier[] {
  return (item.variant_groups ?? []).flatMap((group) => {
    const optionById = new Map(group.options.map((option) => [option.id, option]));
    const entry = (optionId: number, slotIndex: number | null): SelectedModifier[] => {
      const option = optionById.get(optionId);
      if (!option) return [];
      return [
        {
          groupId: group.id,
          groupName: group.name,
          optionId: option.id,
          optionName: option.name,
          priceDelta: option.price_delta,
          slotIndex,
        },
      ];
    };
    if (group.selection_type === "multi_slot") {
      return (choices.slots[group.id] ?? []).flatMap(({ slot, optionId }) => entry(optionId, slot));
    }
    return (choices.options[group.id] ?? []).flatMap((optionId) => entry(optionId, null));
  });
}
