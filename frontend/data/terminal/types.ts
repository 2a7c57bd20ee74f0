// The result of the RPC `get_terminal_context`; the header reads these fields.
export interface TerminalContext {
  business: { name: string; logo: string | null } | null;
  branch: { name: string } | null;
}

// An active `Terminal` row as the order list, the dashboard and the analytics read it.
export interface TerminalRow {
  id: number;
  name: string;
  business_id: number;
  branch_id: number;
  is_active: boolean;
}

// What the watchdog reads of the terminal's own record.
export interface TerminalStatusRow {
  is_active: boolean;
  status: string;
  device_token: string | null;
}

export type TerminalStanding =
  | { kind: "found"; row: TerminalStatusRow | null }
  | { kind: "gone" }
  | { kind: "unreadable"; message: string };
