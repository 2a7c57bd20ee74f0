import type { BackendClient } from "@/data/client";
import { getErrorMessage } from "@/data/domain";
import { edgeFunctionErrorMessage } from "@/data/edge-function";
import { z } from "zod/mini";
import { rowOf, rowsOf, unwrap } from "@/data/rows";
import {
  pairTerminalResultSchema,
  terminalContextSchema,
  terminalRowSchema,
  terminalStatusRowSchema,
  type PairTerminalResult,
  type TerminalContext,
  type TerminalRow,
  type TerminalStanding,
} from "./types";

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
  const context = rowOf(terminalContextSchema, data ?? {});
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
  return rowsOf(terminalRowSchema, data);
}

// Pairs this terminal with a branch terminal by its one-time code; fails with the text to show.
export async function pairTerminal(
  client: BackendClient,
  pairingCode: string,
): Promise<PairTerminalResult> {
  return rowOf(
    pairTerminalResultSchema,
    await edgeFunctionErrorMessage(
      await client.functions.invoke("pair-terminal", { body: { pairing_code: pairingCode } }),
    ),
  );
}

// Tells the backend that this device leaves its terminal.
export async function unpairDevice(client: BackendClient, deviceToken: string): Promise<void> {
  unwrap(await client.rpc("unpair_device", { p_device_token: deviceToken }));
}

// Whether the terminal opens sales only inside an open cash shift.
export async function requiresCashSession(
  client: BackendClient,
  terminalId: number,
): Promise<boolean> {
  const row = rowOf(
    z.object({ require_cash_session: z.nullable(z.boolean()) }),
    unwrap(
      await client.from("Terminal").select("require_cash_session").eq("id", terminalId).single(),
    ),
  );
  return Boolean(row.require_cash_session);
}

// "PGRST116" is the missing row. The backend reports a revoked or expired device token with
// its own codes, so the HTTP status of the failing response counts as well.
const GONE_CODES = new Set(["PGRST116", "401", "403"]);
const GONE_STATUSES = new Set([401, 403]);

// What the backend says of the terminal record behind this device: the record, gone (missing
// or no longer open to this device), or unreadable for now.
export async function getTerminalStanding(
  client: BackendClient,
  terminalId: number,
): Promise<TerminalStanding> {
  const { data, error, status } = await client
    .from("Terminal")
    .select("is_active, status, device_token")
    .eq("id", terminalId)
    .single();
  if (!error) return { kind: "found", row: rowOf(z.nullable(terminalStatusRowSchema), data) };
  if (GONE_CODES.has(error.code) || GONE_STATUSES.has(status)) return { kind: "gone" };
  return { kind: "unreadable", message: getErrorMessage(error) };
}
