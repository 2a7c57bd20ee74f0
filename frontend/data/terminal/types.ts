import { z } from "zod/mini";
import { orElse } from "@/data/rows";
import { terminalDataSchema } from "@/data/stores/terminal-store";

// The result of the RPC `get_terminal_context`; the header reads these fields.
export const terminalContextSchema = z.object({
  business: z.nullish(z.object({ name: z.string(), logo: orElse(z.string(), null) })),
  branch: z.nullish(z.object({ name: z.string() })),
});
export interface TerminalContext {
  business: { name: string; logo: string | null } | null;
  branch: { name: string } | null;
}

// An active `Terminal` row as the order list, the dashboard and the analytics read it.
export const terminalRowSchema = z.object({
  id: z.number(),
  name: z.string(),
  business_id: z.number(),
  branch_id: z.number(),
  is_active: z.boolean(),
});
export type TerminalRow = z.infer<typeof terminalRowSchema>;

// What the watchdog reads of the terminal's own record.
export const terminalStatusRowSchema = z.object({
  is_active: z.boolean(),
  status: z.string(),
  device_token: z.nullable(z.string()),
});
export type TerminalStatusRow = z.infer<typeof terminalStatusRowSchema>;

// The pairing's answer: the device's token and the terminal it now is.
export const pairTerminalResultSchema = z.object({
  accessToken: z.string().check(z.minLength(1)),
  terminal: terminalDataSchema,
});
export type PairTerminalResult = z.infer<typeof pairTerminalResultSchema>;

export type TerminalStanding =
  | { kind: "found"; row: TerminalStatusRow | null }
  | { kind: "gone" }
  | { kind: "unreadable"; message: string };
