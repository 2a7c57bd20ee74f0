import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import WebSocket from "ws";
import type { Backend } from "./server";

export interface Session {
  client: SupabaseClient;
  deviceToken: string;
  operatorToken: string | null;
  /** Changes the operator the client speaks for; null speaks with the device token. */
  setOperatorToken: (token: string | null) => void;
}

/**
 * A backend client for tests and journeys that applies the terminal's bearer rule (the
 * operator token when set, else the device token, else the anonymous key), paired with a
 * demo pairing code and, when a PIN is given, signed in as that operator.
 */
export async function connect(
  backend: Backend,
  pairingCode: string,
  pin?: string,
): Promise<Session> {
  const tokens: { device: string | null; operator: string | null } = {
    device: null,
    operator: null,
  };
  const client = createClient(backend.url, backend.anonKey, {
    global: {
      fetch: (input, init) => {
        const headers = new Headers(init?.headers);
        const bearer = tokens.operator ?? tokens.device;
        if (bearer) headers.set("Authorization", `Bearer ${bearer}`);
        return fetch(input, { ...init, headers });
      },
    },
    // Node 20 has no WebSocket of its own.
    realtime: { transport: WebSocket as never },
  });
  const paired = await client.functions.invoke("pair-terminal", {
    body: { pairing_code: pairingCode },
  });
  if (paired.error) throw new Error(`pairing failed: ${String(paired.error)}`);
  tokens.device = paired.data.accessToken as string;
  if (pin) {
    const login = await client.functions.invoke("login-operator", { body: { pin } });
    if (login.error) throw new Error(`login failed: ${String(login.error)}`);
    tokens.operator = login.data.token as string;
  }
  return {
    client,
    deviceToken: tokens.device,
    operatorToken: tokens.operator,
    setOperatorToken: (token) => {
      tokens.operator = token;
    },
  };
}
