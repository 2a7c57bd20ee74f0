// How the product grid lays its rows out for a container width.
export const GRID_GAP = 12;
const TILE_WIDTH = 180;
const TILE_HEIGHT = 260;
const LIST_ROW_HEIGHT = 72;

export function gridColumns(width: number, mode: "grid" | "list"): number {
  if (mode === "list") return 1;
  return Math.max(1, Math.floor((width + GRID_GAP) / (TILE_WIDTH + GRID_GAP)));
}

export function rowHeightEstimate(mode: "grid" | "list"): number {
  return (mode === "list" ? LIST_ROW_HEIGHT : TILE_HEIGHT) + GRID_GAP;
}

export function rowCount(products: number, columns: number): number {
  return Math.ceil(products / columns);
}
