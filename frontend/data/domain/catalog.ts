// `selection_type` of `VariantGroup`.
export const SelectionType = {
  SINGLE: "single",
  MULTI: "multi",
  MULTI_SLOT: "multi_slot",
} as const;
export type SelectionType = (typeof SelectionType)[keyof typeof SelectionType];

export const selectionTypeLabels: Record<SelectionType, string> = {
  single: "Única",
  multi: "Múltiple",
  multi_slot: "Multi-Slot",
};

// `name` of `ItemKind`. DIGITAL is never offered; the point of sale's category filter adds
// ALL and COMBOS of its own.
export const ItemKindName = {
  PRODUCT: "PRODUCT",
  COMBO: "COMBO",
  INGREDIENT: "INGREDIENT",
  SERVICE: "SERVICE",
  DIGITAL: "DIGITAL",
} as const;
export type ItemKindName = (typeof ItemKindName)[keyof typeof ItemKindName];

export const itemKindLabels: Record<Exclude<ItemKindName, "DIGITAL">, string> = {
  PRODUCT: "Producto",
  COMBO: "Combo",
  INGREDIENT: "Ingrediente",
  SERVICE: "Servicio",
};
