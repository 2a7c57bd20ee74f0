import type { Database } from "../dialect/database";
import { ApiError } from "../dialect/errors";
import type { Row } from "../dialect/schema";
import { byId, list, raise, requireId, rows, toNumber } from "./helpers";
import type { RpcContext, RpcFunction } from "./registry";

const MOVEMENT_TYPES = new Set(["SALE", "RETURN", "INBOUND", "WASTE", "ADJUSTMENT", "TRANSFER"]);

export interface StockLine {
  itemId: number;
  quantity: number;
}

/** A branch of the caller's business. */
export function requireBranch(ctx: RpcContext, branchId: unknown): Row {
  const branch = byId(ctx, "Branch", requireId(branchId, "Sucursal"));
  if (!branch || !ctx.access.visible("Branch", branch)) throw raise("Sucursal no encontrada");
  return branch;
}

function branchItem(ctx: RpcContext, branchId: number, itemId: number): Row {
  const existing = rows(ctx, "BranchItem").find(
    (row) => row.branch_id === branchId && row.item_id === itemId,
  );
  return (
    existing ??
    ctx.db.insert("BranchItem", { branch_id: branchId, item_id: itemId, current_stock: 0 })
  );
}

/**
 * A refusal of a stock move, said in Spanish, as the screens show it; its marker is in the hint
 * and what it refuses in the details, so the sale's function can answer it in its own terms
 * (asSaleRefusal).
 */
function stockRefusal(
  marker: "STOCK_INSUFFICIENT" | "ITEM_INVALID",
  text: string,
  refused: string,
): ApiError {
  return new ApiError(400, "P0001", `${text}: ${refused}`, refused, marker);
}

/**
 * A stock move's refusal as the sale's function answers it: its marker before what it refuses
 * ("STOCK_INSUFFICIENT: Alfajor (disponible: 2)"), which the point of sale reads. Any other
 * error as it is.
 */
export function asSaleRefusal(error: unknown): unknown {
  if (!(error instanceof ApiError) || error.hint === null || error.details === null) return error;
  return raise(`${error.hint}: ${error.details}`);
}

/**
 * Writes one stock transaction with a movement per line and moves the branch stock by the
 * signed quantities. A line that would leave the stock below zero where the branch does not
 * allow negative stock is refused ("Stock insuficiente"), naming the item.
 */
export function moveStock(
  ctx: RpcContext,
  move: {
    branchId: number;
    type: string;
    note: string | null;
    operatorId: number | null;
    userId: string | null;
    lines: StockLine[];
  },
): number {
  if (!MOVEMENT_TYPES.has(move.type)) throw raise(`Tipo de movimiento inválido: ${move.type}`);
  const transaction = ctx.db.insert("StockTransaction", {
    branch_id: move.branchId,
    type: move.type,
    note: move.note,
    operator_id: move.operatorId,
    user_id: move.userId,
    created_at: ctx.now(),
  });
  for (const line of move.lines) {
    const item = byId(ctx, "Item", line.itemId);
    if (!item || !ctx.access.visible("Item", item))
      throw stockRefusal("ITEM_INVALID", "Artículo no encontrado", String(line.itemId));
    if (!Number.isFinite(line.quantity) || line.quantity === 0)
      throw raise(`Cantidad inválida para ${String(item.name)}`);
    const stock = branchItem(ctx, move.branchId, line.itemId);
    const next = Number(stock.current_stock) + line.quantity;
    if (
      line.quantity < 0 &&
      next < 0 &&
      stock.allow_negative_stock !== true &&
      stock.is_active === true
    ) {
      throw stockRefusal(
        "STOCK_INSUFFICIENT",
        "Stock insuficiente",
        `${String(item.name)} (disponible: ${Number(stock.current_stock)})`,
      );
    }
    ctx.db.update("BranchItem", stock, { current_stock: next });
    ctx.db.insert("StockMovement", {
      transaction_id: transaction.id,
      item_id: line.itemId,
      quantity: line.quantity,
    });
  }
  return Number(transaction.id);
}

const lines = (value: unknown): StockLine[] =>
  list(value).map((line) => {
    const entry = line as Row;
    return { itemId: requireId(entry.item_id, "Artículo"), quantity: Number(entry.quantity) };
  });

const noteOf = (value: unknown) =>
  typeof value === "string" && value.trim() !== "" ? value : null;

const actor = (args: Row) => ({
  operatorId: toNumber(args.p_operator_id),
  userId: (args.p_user_id as string | null | undefined) ?? null,
});

function requireAudit(ctx: RpcContext, auditId: unknown): Row {
  const audit = byId(ctx, "StockAudit", requireId(auditId, "Auditoría"));
  if (!audit || !ctx.access.visible("StockAudit", audit)) throw raise("Auditoría no encontrada");
  return audit;
}

/**
 * The difference of a counted audit line, kept as the database computes it: the count minus
 * the expected quantity of a receipt, or minus the branch's stock for a blind count.
 */
export function onAuditItemWritten(db: Database, line: Row): void {
  if (line.counted_qty === null || line.counted_qty === undefined) return;
  const audit = db.read("StockAudit").find((row) => row.id === line.audit_id);
  const stock = db
    .read("BranchItem")
    .find((row) => row.branch_id === audit?.branch_id && row.item_id === line.item_id);
  const expected =
    line.expected_qty === null || line.expected_qty === undefined
      ? Number(stock?.current_stock ?? 0)
      : Number(line.expected_qty);
  const variance = Number(line.counted_qty) - expected;
  if (line.variance !== variance) db.update("StockAuditItem", line, { variance });
}

export const inventoryFunctions: Record<string, RpcFunction> = {
  adjust_stock_batch: {
    level: "operator",
    params: ["p_branch_id", "p_type", "p_items", "p_operator_id", "p_user_id", "p_note"],
    optional: ["p_operator_id", "p_user_id", "p_note"],
    run: (args, ctx) => {
      const branch = requireBranch(ctx, args.p_branch_id);
      const batch = lines(args.p_items);
      if (batch.length === 0) throw raise("No hay artículos para ajustar");
      const transactionId = moveStock(ctx, {
        branchId: Number(branch.id),
        type: String(args.p_type),
        note: noteOf(args.p_note),
        ...actor(args),
        lines: batch,
      });
      return { transaction_id: transactionId, items_count: batch.length };
    },
  },
  transfer_stock_batch: {
    level: "admin",
    params: [
      "p_source_branch_id",
      "p_destination_branch_id",
      "p_items",
      "p_operator_id",
      "p_user_id",
      "p_note",
    ],
    optional: ["p_operator_id", "p_user_id", "p_note"],
    run: (args, ctx) => {
      const source = requireBranch(ctx, args.p_source_branch_id);
      const destination = requireBranch(ctx, args.p_destination_branch_id);
      if (source.id === destination.id)
        throw raise("La sucursal de origen y la de destino deben ser distintas");
      const batch = lines(args.p_items);
      if (batch.length === 0 || batch.some((line) => !(line.quantity > 0))) {
        throw raise("Las cantidades a transferir deben ser mayores a cero");
      }
      const note =
        noteOf(args.p_note) ?? `Transferencia ${String(source.name)} → ${String(destination.name)}`;
      const out = moveStock(ctx, {
        branchId: Number(source.id),
        type: "TRANSFER",
        note,
        ...actor(args),
        lines: batch.map((line) => ({ ...line, quantity: -line.quantity })),
      });
      const into = moveStock(ctx, {
        branchId: Number(destination.id),
        type: "TRANSFER",
        note,
        ...actor(args),
        lines: batch,
      });
      return { source_transaction_id: out, destination_transaction_id: into };
    },
  },
  create_adjustment_audit: {
    level: "admin",
    params: ["p_branch_id", "p_user_id", "p_note", "p_items"],
    optional: ["p_note"],
    run: (args, ctx) => {
      const branch = requireBranch(ctx, args.p_branch_id);
      const items = list(args.p_items) as Row[];
      if (items.length === 0) throw raise("No hay artículos para ajustar");
      const userId = (args.p_user_id as string | null) ?? null;
      const at = ctx.now();
      const movements: StockLine[] = [];
      for (const line of items) {
        const itemId = requireId(line.item_id, "Artículo");
        const stock = branchItem(ctx, Number(branch.id), itemId);
        const delta = Number(line.new_qty) - Number(stock.current_stock);
        if (delta !== 0) movements.push({ itemId, quantity: delta });
      }
      const transactionId =
        movements.length > 0
          ? moveStock(ctx, {
              branchId: Number(branch.id),
              type: "ADJUSTMENT",
              note: noteOf(args.p_note),
              operatorId: null,
              userId,
              lines: movements,
            })
          : null;
      const audit = ctx.db.insert("StockAudit", {
        branch_id: branch.id,
        status: "COMPLETED",
        created_by: userId,
        admin_notes: noteOf(args.p_note),
        task_type: "AUDIT",
        transaction_id: transactionId,
        created_at: at,
        completed_at: at,
      });
      for (const line of items) {
        ctx.db.insert("StockAuditItem", {
          audit_id: audit.id,
          item_id: line.item_id,
          expected_qty: line.current_qty,
          counted_qty: line.new_qty,
          variance: Number(line.new_qty) - Number(line.current_qty),
        });
      }
      return { audit_id: audit.id, transaction_id: transactionId };
    },
  },
  start_stock_audit: {
    level: "operator",
    params: ["p_audit_id", "p_operator_id"],
    run: (args, ctx) => {
      const audit = requireAudit(ctx, args.p_audit_id);
      const operatorId = requireId(args.p_operator_id, "Operador");
      if (audit.status !== "PENDING" && audit.status !== "IN_PROGRESS")
        throw raise("La tarea ya no está pendiente");
      if (audit.assigned_to !== null && audit.assigned_to !== operatorId) {
        throw raise("La tarea está asignada a otro operador");
      }
      ctx.db.update("StockAudit", audit, { assigned_to: operatorId, status: "IN_PROGRESS" });
      return null;
    },
  },
  approve_stock_audit: {
    level: "admin",
    params: ["p_audit_id", "p_user_id"],
    optional: ["p_user_id"],
    run: (args, ctx) => {
      const audit = requireAudit(ctx, args.p_audit_id);
      if (audit.status !== "REVIEW") throw raise("Solo se pueden aprobar tareas en revisión");
      const branchId = Number(audit.branch_id);
      const receipt = audit.task_type === "RECEIPT";
      const items = rows(ctx, "StockAuditItem").filter(
        (row) => row.audit_id === audit.id && row.counted_qty !== null,
      );
      const movements: StockLine[] = [];
      for (const item of items) {
        const stock = branchItem(ctx, branchId, Number(item.item_id));
        const counted = Number(item.counted_qty);
        const delta = receipt ? counted : counted - Number(stock.current_stock);
        const expected =
          item.expected_qty === null ? Number(stock.current_stock) : Number(item.expected_qty);
        ctx.db.update("StockAuditItem", item, { variance: counted - expected });
        if (delta !== 0) movements.push({ itemId: Number(item.item_id), quantity: delta });
      }
      const transactionId =
        movements.length > 0
          ? moveStock(ctx, {
              branchId,
              type: receipt ? "INBOUND" : "ADJUSTMENT",
              note: `${receipt ? "Ingreso de proveedor" : "Auditoría"} #${String(audit.id)}`,
              operatorId: toNumber(audit.assigned_to),
              userId: (args.p_user_id as string | null | undefined) ?? null,
              lines: movements,
            })
          : null;
      ctx.db.update("StockAudit", audit, {
        status: "COMPLETED",
        transaction_id: transactionId,
        completed_at: ctx.now(),
      });
      return { audit_id: audit.id, transaction_id: transactionId };
    },
  },
  reject_stock_audit: {
    level: "admin",
    params: ["p_audit_id"],
    run: (args, ctx) => {
      const audit = requireAudit(ctx, args.p_audit_id);
      if (audit.status !== "REVIEW") throw raise("Solo se pueden rechazar tareas en revisión");
      // A rejected count goes back to the branch to be counted again.
      ctx.db.update("StockAudit", audit, { status: "PENDING", completed_at: null });
      return null;
    },
  },
};
