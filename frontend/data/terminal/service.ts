import type { BackendClient } from "@/data/client";
import { unwrap } from "@/data/rows";
import type { TerminalContext, TerminalRow } from "./types";

export async function getTerminalContext(
  client: BackendClient,
  businessId: number,
  branchId: number,
): Promise<TerminalContext> {
  const { data, error } = await client.rpc("get_terminal_context", {
    p_business_id: businessId,
    p_branch_id: branchId,
  });
  if (error) {
    console.error("Error cargando contexto de terminal:", error);
    throw new Error(error.message || "No se pudo cargar la información de la caja.", {
      cause: error,
    });
  }
  const context = (data ?? {}) as Partial<TerminalContext>;
  return { business: context.business ?? null, branch: context.branch ?? null };
}

// Only the columns the screens read: a terminal row also holds its device token, which no
// other terminal has any business reading.
const TERMINAL_COLUMNS = "id, name, business_id, branch_id, is_active";

export async function getActiveTerminals(
  client: BackendClient,
  businessId: number,
): Promise<TerminalRow[]> {
  const data = unwrap(
    await client
      .from("Terminal")
      .select(TERMINAL_COLUMNS)
      .eq("business_id", businessId)
      .eq("is_active", true),
  );
  return (data ?? []) as TerminalRow[];
}
