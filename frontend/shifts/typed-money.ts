// What the money fields of the shift screens need from a typed amount: whole cents, or the
// reason it cannot be read, shown beside the field.
import { parseTypedNumber, pesosToCents } from "@/data/domain";

export type TypedMoney = { ok: true; cents: number } | { ok: false; error: string };

const SEPARATORS = /[.,]/g;

export function readTypedMoney(text: string): TypedMoney {
  if ((text.match(SEPARATORS) ?? []).length > 1)
    return { ok: false, error: "Usá un solo separador decimal." };
  const value = parseTypedNumber(text);
  if (value === null || value < 0) return { ok: false, error: "Monto inválido." };
  return { ok: true, cents: pesosToCents(value) };
}
