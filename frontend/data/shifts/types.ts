// Cash shift, balance and movement records. Amounts are cents of the row's currency.
import { z } from "zod/mini";
import { CashMovementType, ShiftStatus } from "@/data/domain";
import { orderNumberSchema } from "@/data/ids";
import { embedded, listIn, orElse, whenReadable } from "@/data/rows";

export interface OpenShiftRequest {
  terminalId: number;
  operatorId: number;
  openingCash: number;
  openingBalances: { currency_id: number; amount: number }[];
}

// An opening as it is kept while in doubt: the terminal it opens and who opens it.
export interface OpeningSent {
  terminalId: number;
  operatorId: number;
}

// A shift's opening fund: a balance per currency, each opened and expected at its amount.
export interface OpeningFund {
  shiftId: number;
  balances: OpenShiftRequest["openingBalances"];
}

export interface CountedBalance {
  currency_id: number;
  counted_amount: number;
}

export interface CloseShiftRequest {
  shiftId: number;
  countedBalances: CountedBalance[];
  operatorId: number | null;
}

export interface CashMovementRequest {
  shiftId: number;
  operatorId?: number | null;
  userId?: string | null;
  type: CashMovementType;
  amount: number;
  currencyId?: number | null;
  concept: string;
}

// The row a cash movement sends, but for its creation time: what it is kept as while in doubt.
export interface MovementSent {
  shift_id: number;
  operator_id: number | null;
  user_id: string | null;
  type: CashMovementType;
  amount: number;
  currency_id: number;
  concept: string;
}

const shiftStatusSchema = z.enum(ShiftStatus);
const cashMovementTypeSchema = z.enum(CashMovementType);
const namedSchema = z.object({ name: z.string() });
const idNamedSchema = z.object({ id: z.number(), name: z.string() });
const terminalRefSchema = z.object({ id: z.number(), name: z.string(), branch_id: z.number() });
// A balance amount the backend may leave empty; the counts take it as 0.
const amountSchema = orElse(z.nullable(z.number()), null);
const namedEmbed = embedded(namedSchema);
const idNamedEmbed = embedded(idNamedSchema);

export const activeShiftSchema = z.object({
  id: z.number(),
  opened_at: z.string(),
  opened_by_operator_id: z.number(),
  status: shiftStatusSchema,
  balances: listIn(z.object({ currency_id: z.number(), currency: idNamedEmbed })),
});
export type ActiveShift = z.infer<typeof activeShiftSchema>;

export const newShiftSchema = z.object({
  id: z.number(),
  opened_at: z.string(),
  status: shiftStatusSchema,
});
export type NewShift = z.infer<typeof newShiftSchema>;

// The shift an opening goes on with: opened by it, or the terminal's open shift taken over.
export type OpenedShift = NewShift & { takenOver: boolean };

// A balance amount as a look-up compares it: missing, it is 0, as the count shows it.
const comparedAmountSchema = orElse(z.number(), 0);

// A shift as read back after a close whose answer was lost: closed by that close when it reads
// CLOSED by its operator with its count.
export const closedShiftSchema = z.object({
  id: z.number(),
  status: shiftStatusSchema,
  closed_at: z.nullable(z.string()),
  closed_by_operator_id: z.nullable(z.number()),
  balances: listIn(z.object({ currency_id: z.number(), counted_amount: comparedAmountSchema })),
});
export type ClosedShift = z.infer<typeof closedShiftSchema>;

// An opening balance as read back before and after its insert.
export const openingBalanceSchema = z.object({
  currency_id: z.number(),
  opening_amount: comparedAmountSchema,
});
export type OpeningBalance = z.infer<typeof openingBalanceSchema>;

export interface ShiftListFilters {
  branchId?: number | null;
  status: ShiftStatus | "ALL";
  search: string;
}

export interface CashMovementFilters {
  branchId?: number | null;
  type: CashMovementType | "ALL";
  search: string;
}

export const shiftListRowSchema = z.object({
  id: z.number(),
  opened_at: z.string(),
  closed_at: z.nullable(z.string()),
  status: shiftStatusSchema,
  terminal: embedded(terminalRefSchema),
  opened_by: idNamedEmbed,
  closed_by: idNamedEmbed,
  balances: listIn(
    z.object({
      opening_amount: amountSchema,
      variance: amountSchema,
      currency_id: z.number(),
      currency: namedEmbed,
    }),
  ),
});
export type ShiftListRow = z.infer<typeof shiftListRowSchema>;

export const cashMovementRowSchema = z.object({
  id: z.number(),
  shift_id: z.number(),
  operator_id: z.nullable(z.number()),
  user_id: z.nullable(z.string()),
  type: cashMovementTypeSchema,
  amount: z.number(),
  // Counted under ARS when it has none.
  currency_id: orElse(z.nullable(z.number()), null),
  concept: z.string(),
  created_at: z.string(),
});
export type CashMovementRow = z.infer<typeof cashMovementRowSchema>;

export const cashMovementListRowSchema = z.extend(cashMovementRowSchema, {
  shift: embedded(z.object({ id: z.number(), terminal: embedded(terminalRefSchema) })),
  operator: idNamedEmbed,
  user: embedded(z.object({ id: z.string() })),
});
export type CashMovementListRow = z.infer<typeof cashMovementListRowSchema>;

export const shiftBalanceRowSchema = z.object({
  shift_id: z.number(),
  currency_id: z.number(),
  opening_amount: amountSchema,
  expected_amount: amountSchema,
  counted_amount: amountSchema,
  variance: amountSchema,
});
export type ShiftBalanceRow = z.infer<typeof shiftBalanceRowSchema>;

// An order of the shift, as the count reads it: only who took it, for the people involved. Its
// number, time and amounts are the order's own business; an order without them still names
// its operator, and one without a readable operator names nobody.
export const shiftOrderSchema = z.object({
  operator: whenReadable(idNamedEmbed),
});
export type ShiftOrder = z.infer<typeof shiftOrderSchema>;

export const shiftPaymentSchema = z.object({
  id: z.number(),
  amount: z.number(),
  created_at: z.string(),
  status: namedEmbed,
  currency: namedEmbed,
  method: namedEmbed,
  orderpayments: listIn(
    z.object({
      order: embedded(
        z.object({
          id: z.number(),
          // Shown as "#" and its number as it came, or "-"; its operator, or "Web".
          local_id: whenReadable(orderNumberSchema),
          status: namedEmbed,
          operator: whenReadable(namedEmbed),
        }),
      ),
    }),
  ),
});
export type ShiftPayment = z.infer<typeof shiftPaymentSchema>;

export const shiftStockSummaryRowSchema = z.object({
  shift_id: z.number(),
  item_name: z.string(),
  total_quantity_moved: z.number(),
});
export type ShiftStockSummaryRow = z.infer<typeof shiftStockSummaryRowSchema>;

// The shift row with its embeds; the screen adds the side lists read beside it.
export const shiftRecordSchema = z.object({
  id: z.number(),
  terminal_id: z.number(),
  opened_by_operator_id: z.number(),
  status: shiftStatusSchema,
  opened_at: z.string(),
  closed_at: z.nullable(z.string()),
  terminal: idNamedEmbed,
  opened_by_operator: idNamedEmbed,
  closed_by_operator: idNamedEmbed,
  movements: listIn(
    z.extend(cashMovementRowSchema, { operator: idNamedEmbed, currency: namedEmbed }),
  ),
  balances: listIn(z.extend(shiftBalanceRowSchema, { currency: namedEmbed })),
});

export type ShiftDetail = z.infer<typeof shiftRecordSchema> & {
  orders: ShiftOrder[];
  payments: ShiftPayment[];
  stockSummary: ShiftStockSummaryRow[];
};
