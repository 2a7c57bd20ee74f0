// The lines of a batch insert, from a scan or typed by hand, and the batch they become.
// Prices are kept as typed and read by the shared money parser (decimals allowed).
import type { BarcodeLookupResult, BatchInsertItem, BatchInsertResult } from "@/data/catalog/types";
import { sameBatchLine } from "@/data/catalog/look-ups";
import { centsToMoneyInput, parseMoneyInput, type BaseUnit } from "@/data/domain";

export interface BatchInsertLine {
  key: string;
  barcode: string | null;
  name: string;
  priceText: string;
  global_item_id: number | null;
  base_unit: BaseUnit;
}

export const NEGATIVE_PRICE = "El precio no puede ser negativo";

// Cents of a typed price: empty is 0; a sign or anything unreadable is refused.
export function linePriceCents(text: string): { cents: number } | { error: string } {
  if (text.trim().startsWith("-")) return { error: NEGATIVE_PRICE };
  const read = parseMoneyInput(text);
  return read.ok ? { cents: read.cents ?? 0 } : { error: read.error };
}

export function scannedLine(code: string, found: BarcodeLookupResult): BatchInsertLine {
  if (found?.is_global) {
    return {
      key: `scan-${code}`,
      barcode: code,
      name: found.name,
      priceText: found.price ? centsToMoneyInput(found.price) : "",
      global_item_id: found.global_item_id,
      base_unit: found.base_unit ?? "UNIT",
    };
  }
  return {
    key: `scan-${code}`,
    barcode: code,
    name: "",
    priceText: "",
    global_item_id: null,
    base_unit: "UNIT",
  };
}

function randomSuffix(): string {
  return Math.random().toString(36).slice(2, 9).padEnd(7, "0");
}

export function typedLine(
  name: string,
  priceText: string,
  now: number,
): { line: BatchInsertLine } | { error: string } {
  const trimmed = name.trim();
  if (!trimmed) return { error: "El nombre del producto no puede estar vacío" };
  const price = linePriceCents(priceText);
  if ("error" in price) return price;
  return {
    line: {
      key: `manual-${String(now)}-${randomSuffix()}`,
      barcode: null,
      name: trimmed,
      priceText,
      global_item_id: null,
      base_unit: "UNIT",
    },
  };
}

// The first reason the batch cannot be saved, or null.
export function batchProblem(
  lines: readonly BatchInsertLine[],
  categoryId: string,
  shopIds: readonly number[],
): string | null {
  if (!categoryId) return "Debes seleccionar una categoría";
  if (lines.length === 0) return "No hay artículos para guardar";
  if (lines.some((line) => !line.name.trim() || "error" in linePriceCents(line.priceText))) {
    return "Todos los artículos deben tener nombre y un precio válido";
  }
  if (shopIds.length === 0) return "No hay tiendas disponibles para asignar los productos";
  return null;
}

export function batchItems(lines: readonly BatchInsertLine[]): BatchInsertItem[] {
  return lines.map((line) => {
    const price = linePriceCents(line.priceText);
    return {
      barcode: line.barcode,
      name: line.name,
      price: "cents" in price ? price.cents : 0,
      global_item_id: line.global_item_id,
      base_unit: line.base_unit,
    };
  });
}

// The lines left once those a batch found in part holds are taken out: each item found takes
// out one line that would have sent it.
export function linesLeft(
  lines: readonly BatchInsertLine[],
  found: readonly BatchInsertItem[],
): BatchInsertLine[] {
  const left = [...lines];
  for (const item of found) {
    const at = batchItems(left).findIndex((line) => sameBatchLine(line, item));
    if (at >= 0) left.splice(at, 1);
  }
  return left;
}

export function savedBatchMessage(result: BatchInsertResult): {
  kind: "info" | "success";
  text: string;
} {
  const inserted = String(result.insertedCount);
  if (result.skippedBarcodes.length > 0) {
    return {
      kind: "info",
      text: `Se guardaron ${inserted} artículos. Se omitieron ${String(result.skippedBarcodes.length)} porque ya existían.`,
    };
  }
  return { kind: "success", text: `Se guardaron ${inserted} artículos correctamente` };
}
