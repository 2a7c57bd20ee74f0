// Reading the discount or surcharge the operator typed.
import { parseMoneyInput, readTypedNumber, type TypedNumberResult } from "@/data/domain";
import type { PriceAdjustment } from "../cart/types";

export type AdjustmentRead =
  { ok: true; adjustment: PriceAdjustment } | { ok: false; error: string };

const refuse = (error: string): AdjustmentRead => ({ ok: false, error });

// The typed value by the shared reading: a fixed amount in cents, a percentage as typed.
function readAdjustmentValue(method: PriceAdjustment["method"], text: string): TypedNumberResult {
  if (method === "percentage") return readTypedNumber(text);
  const read = parseMoneyInput(text);
  return read.ok ? { ok: true, value: read.cents } : read;
}

// Why the typed value cannot be read, or null while it reads one way only.
export function adjustmentValueError(
  method: PriceAdjustment["method"],
  text: string,
): string | null {
  const read = readAdjustmentValue(method, text);
  return read.ok ? null : read.error;
}

export function readAdjustment(
  type: PriceAdjustment["type"],
  method: PriceAdjustment["method"],
  text: string,
): AdjustmentRead {
  if (text.trim() === "") return refuse("Por favor ingresa un valor.");
  const read = readAdjustmentValue(method, text);
  if (!read.ok) return refuse(read.error);
  const value = read.value ?? 0;
  if (value <= 0) return refuse("El valor debe ser mayor a cero.");
  if (method === "percentage" && value > 100) {
    return refuse("El porcentaje no puede ser mayor a 100.");
  }
  return { ok: true, adjustment: { type, method, value } };
}
