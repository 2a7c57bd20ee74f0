import type { Level, Principal, Tokens } from "../auth";
import { requireLevel } from "../auth";
import type { Database } from "../dialect/database";
import { ApiError } from "../dialect/errors";
import type { Access } from "../dialect/rest";

export interface RpcContext {
  db: Database;
  principal: Principal;
  access: Access;
  tokens: Tokens;
  /** The current time as ISO text; seeding sets it to past moments. */
  now: () => string;
}

export type RpcArgs = Record<string, unknown>;

export interface RpcFunction {
  level: Level;
  /** Every parameter name; those in `optional` may be left out (they have SQL defaults). */
  params: string[];
  optional?: string[];
  run: (args: RpcArgs, ctx: RpcContext) => unknown;
}

const notFound = (name: string, args: string[]) =>
  new ApiError(
    404,
    "PGRST202",
    `Could not find the function public.${name}(${args.sort().join(", ")}) in the schema cache`,
    `Searched for the function public.${name} with parameters ${args.join(", ") || "(none)"}, but no matches were found in the schema cache.`,
  );

/**
 * Calls a backend function the way the database matches one: by name and by the names of
 * the arguments given, so a misspelt or missing parameter finds no function.
 */
export function callRpc(
  functions: Record<string, RpcFunction>,
  name: string,
  args: RpcArgs,
  ctx: RpcContext,
) {
  const fn = Object.hasOwn(functions, name) ? functions[name] : undefined;
  const given = Object.keys(args);
  if (!fn) throw notFound(name, given);
  const optional = new Set(fn.optional ?? []);
  const unknown = given.some((arg) => !fn.params.includes(arg));
  const missing = fn.params.some((param) => !optional.has(param) && !given.includes(param));
  if (unknown || missing) throw notFound(name, given);
  requireLevel(ctx.principal, fn.level);
  return ctx.db.transaction(() => fn.run(args, ctx));
}
