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
