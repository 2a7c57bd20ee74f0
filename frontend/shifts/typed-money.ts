// The shift screens' reading of a typed amount with the shared strict parser: an empty field
// counts as 0, since every drawer amount may be nothing.
import { type MoneyInputError, parseMoneyInput } from "@/data/domain";

export type TypedMoney = { ok: true; cents: number } | { ok: false; error: MoneyInputError };

export function readTypedMoney(text: string): TypedMoney {
  const result = parseMoneyInput(text);
  return result.ok ? { ok: true, cents: result.cents ?? 0 } : result;
}

// The parser's refusal to show under the field, or null while the text reads one way only.
export function typedMoneyError(text: string): MoneyInputError | null {
  const result = parseMoneyInput(text);
  return result.ok ? null : result.error;
}
