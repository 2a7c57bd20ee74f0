// Reading the discount or surcharge the operator typed.
import { parseMoneyInput } from "@/data/domain";
import type { PriceAdjustment } from "../cart/types";

export type AdjustmentRead =
  { ok: true; adjustment: PriceAdjustment } | { ok: false; error: string };

const refuse = (error: string): AdjustmentRead => ({ ok: false, error });

// A percentage is kept as typed (a comma reads as the decimal point); a fixed amount goes
// through the money parser and is kept in cents.
export function readAdjustment(
  type: PriceAdjustment["type"],
  method: PriceAdjustment["method"],
  text: string,
): AdjustmentRead {
  if (text.trim() === "") return refuse("Por favor ingresa un valor.");
  let value: number;
  if (method === "fixed") {
    const read = parseMoneyInput(text);
    if (!read.ok) return refuse(read.error);
    value = read.cents ?? 0;
  } else {
    value = Number(text.trim().replace(",", "."));
  }
  if (!Number.isFinite(value) || value <= 0) return refuse("El valor debe ser mayor a cero.");
  if (method === "percentage" && value > 100) {
    return refuse("El porcentaje no puede ser mayor a 100.");
  }
  return { ok: true, adjustment: { type, method, value } };
}
