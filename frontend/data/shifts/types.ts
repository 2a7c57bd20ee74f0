// Cash shift, balance and movement records. Amounts are cents of the row's currency.
import type { CashMovementType, ShiftStatus } from "@/data/domain";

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

export interface ActiveShift {
  id: number;
  opened_at: string;
  opened_by_operator_id: number;
  status: ShiftStatus;
  balances: { currency_id: number; currency: { id: number; name: string } | null }[];
}

export interface NewShift {
  id: number;
  opened_at: string;
  status: ShiftStatus;
}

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

export interface ShiftListRow {
  id: number;
  opened_at: string;
  closed_at: string | null;
  status: ShiftStatus;
  terminal: { id: number; name: string; branch_id: number } | null;
  opened_by: { id: number; name: string } | null;
  closed_by: { id: number; name: string } | null;
  balances: {
    opening_amount: number;
    variance: number | null;
    currency_id: number;
    currency: { name: string } | null;
  }[];
}

export interface CashMovementRow {
  id: number;
  shift_id: number;
  operator_id: number | null;
  user_id: string | null;
  type: CashMovementType;
  amount: number;
  currency_id: number;
  concept: string;
  created_at: string;
}

export interface CashMovementListRow extends CashMovementRow {
  shift: { id: number; terminal: { id: number; name: string; branch_id: number } | null } | null;
  operator: { id: number; name: string } | null;
  user: { id: string } | null;
}

export interface ShiftBalanceRow {
  shift_id: number;
  currency_id: number;
  opening_amount: number;
  expected_amount: number;
  counted_amount: number | null;
  variance: number | null;
}

export interface ShiftOrder {
  id: number;
  local_id: number;
  created_at: string;
  total_amount: number;
  paid_amount: number;
  status: { name: string } | null;
  operator: { id: number; name: string } | null;
  orderpayments: {
    payment: {
      amount: number;
      currency_id: number;
      status: { name: string } | null;
      currency: { name: string } | null;
      method: { name: string } | null;
    } | null;
  }[];
}

export interface ShiftPayment {
  id: number;
  amount: number;
  created_at: string;
  status: { name: string } | null;
  currency: { name: string } | null;
  method: { name: string } | null;
  orderpayments: {
    order: {
      id: number;
      local_id: number;
      status: { name: string } | null;
      operator: { name: string } | null;
    } | null;
  }[];
}

export interface ShiftStockSummaryRow {
  shift_id: number;
  item_name: string;
  total_quantity_moved: number;
}

export interface ShiftDetail {
  id: number;
  terminal_id: number;
  opened_by_operator_id: number;
  status: ShiftStatus;
  opened_at: string;
  closed_at: string | null;
  terminal: { id: number; name: string } | null;
  opened_by_operator: { id: number; name: string } | null;
  closed_by_operator: { id: number; name: string } | null;
  movements: (CashMovementRow & {
    operator: { id: number; name: string } | null;
    currency: { name: string } | null;
  })[];
  balances: (ShiftBalanceRow & { currency: { name: string } | null })[];
  orders: ShiftOrder[];
  payments: ShiftPayment[];
  stockSummary: ShiftStockSummaryRow[];
}
