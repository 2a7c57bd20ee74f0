import { ApiError } from "../dialect/errors";
import { byId, raise, requireBusiness, requireId, rows } from "./helpers";
import type { RpcFunction } from "./registry";

export const terminalFunctions: Record<string, RpcFunction> = {
  get_terminal_context: {
    level: "operator",
    params: ["p_business_id", "p_branch_id"],
    run: (args, ctx) => {
      const businessId = requireBusiness(ctx, args.p_business_id);
      const branch = byId(ctx, "Branch", requireId(args.p_branch_id, "Sucursal"));
      if (!branch || branch.business_id !== businessId) throw raise("Sucursal no encontrada");
      return { business: byId(ctx, "Business", businessId) ?? null, branch };
    },
  },
  unpair_device: {
    level: "device",
    params: ["p_device_token"],
    run: (args, ctx) => {
      const terminal = rows(ctx, "Terminal").find(
        (row) => row.device_token === args.p_device_token,
      );
      // A terminal may only unpair itself.
      if (!terminal || ctx.principal.kind === "anon" || terminal.id !== ctx.principal.terminalId) {
        throw new ApiError(403, "403", "El token no corresponde a esta terminal");
      }
      ctx.db.update("Terminal", terminal, { device_token: null });
      return null;
    },
  },
};
