// Cash shift, balance and movement records. Amounts are cents of the row's currency.
import { z } from "zod/mini";
import { CashMovementType, ShiftStatus } from "@/data/domain";

export interface OpenShiftRequest {
  terminalId: number;
  operatorId: number;
  openingCash: number;
  openingBalances: { currency_id: number; amount: number }[];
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

const shiftStatusSchema = z.enum(ShiftStatus);
const cashMovementTypeSchema = z.enum(CashMovementType);
const namedSchema = z.object({ name: z.string() });
const idNamedSchema = z.object({ id: z.number(), name: z.string() });
const terminalRefSchema = z.object({ id: z.number(), name: z.string(), branch_id: z.number() });

export const activeShiftSchema = z.object({
  id: z.number(),
  opened_at: z.string(),
  opened_by_operator_id: z.number(),
  status: shiftStatusSchema,
  balances: z.array(z.object({ currency_id: z.number(), currency: z.nullable(idNamedSchema) })),
});
export type ActiveShift = z.infer<typeof activeShiftSchema>;

export const newShiftSchema = z.object({
  id: z.number(),
  opened_at: z.string(),
  status: shiftStatusSchema,
});
export type NewShift = z.infer<typeof newShiftSchema>;

// A shift as read back after its close: done when it reads CLOSED.
export const closedShiftSchema = z.object({
  id: z.number(),
  status: shiftStatusSchema,
  closed_at: z.nullable(z.string()),
});
export type ClosedShift = z.infer<typeof closedShiftSchema>;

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
  terminal: z.nullable(terminalRefSchema),
  opened_by: z.nullable(idNamedSchema),
  closed_by: z.nullable(idNamedSchema),
  balances: z.array(
    z.object({
      opening_amount: z.number(),
      variance: z.nullable(z.number()),
      currency_id: z.number(),
      currency: z.nullable(namedSchema),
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
  currency_id: z.number(),
  concept: z.string(),
  created_at: z.string(),
});
export type CashMovementRow = z.infer<typeof cashMovementRowSchema>;

export const cashMovementListRowSchema = z.extend(cashMovementRowSchema, {
  shift: z.nullable(z.object({ id: z.number(), terminal: z.nullable(terminalRefSchema) })),
  operator: z.nullable(idNamedSchema),
  user: z.nullable(z.object({ id: z.string() })),
});
export type CashMovementListRow = z.infer<typeof cashMovementListRowSchema>;

export const shiftBalanceRowSchema = z.object({
  shift_id: z.number(),
  currency_id: z.number(),
  opening_amount: z.number(),
  expected_amount: z.number(),
  counted_amount: z.nullable(z.number()),
  variance: z.nullable(z.number()),
});
export type ShiftBalanceRow = z.infer<typeof shiftBalanceRowSchema>;

export const shiftOrderSchema = z.object({
  id: z.number(),
  local_id: z.number(),
  created_at: z.string(),
  total_amount: z.number(),
  paid_amount: z.number(),
  status: z.nullable(namedSchema),
  operator: z.nullable(idNamedSchema),
  orderpayments: z.array(
    z.object({
      payment: z.nullable(
        z.object({
          amount: z.number(),
          currency_id: z.number(),
          status: z.nullable(namedSchema),
          currency: z.nullable(namedSchema),
          method: z.nullable(namedSchema),
        }),
      ),
    }),
  ),
});
export type ShiftOrder = z.infer<typeof shiftOrderSchema>;

export const shiftPaymentSchema = z.object({
  id: z.number(),
  amount: z.number(),
  created_at: z.string(),
  status: z.nullable(namedSchema),
  currency: z.nullable(namedSchema),
  method: z.nullable(namedSchema),
  orderpayments: z.array(
    z.object({
      order: z.nullable(
        z.object({
          id: z.number(),
          local_id: z.number(),
          status: z.nullable(namedSchema),
          operator: z.nullable(namedSchema),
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
  terminal: z.nullable(idNamedSchema),
  opened_by_operator: z.nullable(idNamedSchema),
  closed_by_operator: z.nullable(idNamedSchema),
  movements: z.array(
    z.extend(cashMovementRowSchema, {
      operator: z.nullable(idNamedSchema),
      currency: z.nullable(namedSchema),
    }),
  ),
  balances: z.array(z.extend(shiftBalanceRowSchema, { currency: z.nullable(namedSchema) })),
});

export type ShiftDetail = z.infer<typeof shiftRecordSchema> & {
  orders: ShiftOrder[];
  payments: ShiftPayment[];
  stockSummary: ShiftStockSummaryRow[];
};
