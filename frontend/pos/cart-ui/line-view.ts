// What a cart line shows beyond its record: its total, its warnings and its options by group.
import { calculateLineTotal } from "@/data/domain";
import { isGhostItem, lacksListPrice } from "../cart/pricing";
import type { CartLine } from "../cart/types";

export interface LineView {
  total: number;
  ghost: boolean;
  listMissing: boolean;
  groups: { name: string; options: string[] }[];
}

export function lineView(line: CartLine, priceListId: number | null): LineView {
  const groups = new Map<string, string[]>();
  for (const modifier of line.selectedModifiers) {
    const options = groups.get(modifier.groupName) ?? [];
    options.push(modifier.optionName);
    groups.set(modifier.groupName, options);
  }
  return {
    total: calculateLineTotal(line.unitPrice, line.quantity, line.item.base_unit),
    ghost: isGhostItem(line.item),
    listMissing: lacksListPrice(line.item, priceListId),
    groups: [...groups].map(([name, options]) => ({ name, options })),
  };
}
