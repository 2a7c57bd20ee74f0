import { businessOf } from "../access";
import { ApiError } from "../dialect/errors";
import { parseReadQuery, read } from "../dialect/query";
import type { Row } from "../dialect/schema";
import type { RpcContext } from "./registry";

/** An exception raised inside a backend function; its message reaches the client as is. */
export const raise = (message: string) => new ApiError(400, "P0001", message);

export const toNumber = (value: unknown): number | null =>
  value === null || value === undefined || value === "" ? null : Number(value);

export function requireId(value: unknown, what: string): number {
  const id = toNumber(value);
  if (id === null || !Number.isInteger(id)) throw raise(`${what} inválido`);
  return id;
}

/** Refuses work on a business other than the caller's. */
export function requireBusiness(ctx: RpcContext, businessId: unknown): number {
  const id = requireId(businessId, "Negocio");
  if (id !== businessOf(ctx.principal)) {
    throw new ApiError(403, "42501", "permission denied for this business");
  }
  return id;
}

export const rows = (ctx: RpcContext, table: string) => ctx.db.read(table) as readonly Row[];

export const byId = (ctx: RpcContext, table: string, id: unknown) =>
  id === null || id === undefined
    ? undefined
    : rows(ctx, table).find((row) => row.id === Number(id));

export function statusId(ctx: RpcContext, name: string): number {
  const status = rows(ctx, "Status").find((row) => row.name === name);
  if (!status) throw raise(`Estado ${name} no encontrado`);
  return Number(status.id);
}

export const statusName = (ctx: RpcContext, id: unknown) =>
  (byId(ctx, "Status", id)?.name as string | undefined) ?? null;

/** A read through the REST dialect with the caller's rights, as the functions' own queries run. */
export function select(ctx: RpcContext, table: string, query: Record<string, string>): Row[] {
  return read(ctx.access, table, parseReadQuery(new URLSearchParams(query))).rows;
}

/** Line total in cents: weighed units price a kilogram or litre, so quantities are thousandths. */
export function lineTotal(unitPrice: number, quantity: number, baseUnit: unknown): number {
  if (baseUnit === "GRAM" || baseUnit === "LITER") return Math.round((unitPrice * quantity) / 1000);
  return unitPrice * quantity;
}

export const list = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);
