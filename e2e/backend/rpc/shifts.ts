import type { Database } from "../dialect/database";
import type { Row } from "../dialect/schema";
import { byId, list, raise, requireId, toNumber } from "./helpers";
import type { RpcContext, RpcFunction } from "./registry";

const methodId = (db: Database, name: string) =>
  db.read("PaymentMethod").find((row) => row.name === name)?.id;

/**
 * Recomputes what each currency of a shift should have in the drawer: the opening amount,
 * plus cash payments received in that currency by orders that are not cancelled, plus pay-ins,
 * minus pay-outs. A currency that appears without a balance row gets one opened at zero.
 */
export function refreshExpectedCash(db: Database, shiftId: number): void {
  const cash = methodId(db, "CASH");
  const cancelled = db.read("Status").find((row) => row.name === "CANCELLED")?.id;
  const moved = new Map<number, number>();
  const add = (currency: unknown, amount: number) =>
    moved.set(Number(currency), (moved.get(Number(currency)) ?? 0) + amount);
  for (const payment of db.read("Payment")) {
    if (
      payment.shift_id === shiftId &&
      payment.method_id === cash &&
      payment.status_id !== cancelled
    ) {
      add(payment.currency_id, Number(payment.amount));
    }
  }
  for (const movement of db.read("PosCashMovement")) {
    if (movement.shift_id !== shiftId) continue;
    add(
      movement.currency_id,
      movement.type === "PAY_OUT" ? -Number(movement.amount) : Number(movement.amount),
    );
  }
  const balances = db.read("PosShiftBalance").filter((row) => row.shift_id === shiftId);
  for (const currency of moved.keys()) {
    if (!balances.some((row) => row.currency_id === currency)) {
      db.insert("PosShiftBalance", {
        shift_id: shiftId,
        currency_id: currency,
        opening_amount: 0,
        expected_amount: 0,
      });
    }
  }
  for (const balance of db.read("PosShiftBalance").filter((row) => row.shift_id === shiftId)) {
    const expected = Number(balance.opening_amount) + (moved.get(Number(balance.currency_id)) ?? 0);
    if (balance.expected_amount !== expected)
      db.update("PosShiftBalance", balance, { expected_amount: expected });
  }
}

function requireShift(ctx: RpcContext, shiftId: unknown): Row {
  const shift = byId(ctx, "PosShift", requireId(shiftId, "Turno"));
  if (!shift || !ctx.access.visible("PosShift", shift)) throw raise("Turno no encontrado");
  return shift;
}

export const shiftFunctions: Record<string, RpcFunction> = {
  get_shift_active_currencies: {
    level: "device",
    params: ["p_shift_id"],
    run: (args, ctx) => {
      const shift = requireShift(ctx, args.p_shift_id);
      const ids = new Set<unknown>();
      ctx.db
        .read("PosShiftBalance")
        .forEach((row) => row.shift_id === shift.id && ids.add(row.currency_id));
      ctx.db
        .read("Payment")
        .forEach((row) => row.shift_id === shift.id && ids.add(row.currency_id));
      ctx.db
        .read("PosCashMovement")
        .forEach((row) => row.shift_id === shift.id && ids.add(row.currency_id));
      return ctx.db
        .read("SupportedCurrencies")
        .filter((row) => ids.has(row.id))
        .map((row) => ({ id: row.id, name: row.name }));
    },
  },
  close_pos_shift: {
    level: "device",
    params: ["p_shift_id", "p_counted_balances", "p_operator_id"],
    optional: ["p_operator_id"],
    run: (args, ctx) => {
      const shift = requireShift(ctx, args.p_shift_id);
      if (shift.status !== "OPEN") throw raise("El turno ya está cerrado");
      const shiftId = Number(shift.id);
      refreshExpectedCash(ctx.db, shiftId);
      const counted = new Map<number, number>();
      for (const entry of list(args.p_counted_balances) as Row[]) {
        const amount = Number(entry.counted_amount);
        if (!Number.isInteger(amount) || amount < 0) throw raise("Monto contado inválido");
        counted.set(requireId(entry.currency_id, "Moneda"), amount);
      }
      for (const currency of counted.keys()) {
        const exists = ctx.db
          .read("PosShiftBalance")
          .some((row) => row.shift_id === shiftId && row.currency_id === currency);
        if (!exists) ctx.db.insert("PosShiftBalance", { shift_id: shiftId, currency_id: currency });
      }
      const balances = ctx.db.read("PosShiftBalance").filter((row) => row.shift_id === shiftId);
      for (const balance of balances) {
        const amount = counted.get(Number(balance.currency_id)) ?? 0;
        ctx.db.update("PosShiftBalance", balance, {
          counted_amount: amount,
          variance: amount - Number(balance.expected_amount),
        });
      }
      ctx.db.update("PosShift", shift, {
        status: "CLOSED",
        closed_at: ctx.now(),
        closed_by_operator_id: toNumber(args.p_operator_id),
      });
      return {
        shift_id: shiftId,
        balances: balances.map((row) => ({
          currency_id: row.currency_id,
          expected_amount: row.expected_amount,
          counted_amount: row.counted_amount,
          variance: row.variance,
        })),
      };
    },
  },
};
