// The one backend client and its transport. Every REST, RPC and Edge Function request goes
// through `authorizedFetch`, which puts the bearer of the paired terminal or of the
// signed-in operator on it; the Realtime websocket is authorised separately (see below).
import { createClient, processLock, type SupabaseClient } from "@supabase/supabase-js";
import { env } from "@/data/env";
import { settingsStorage } from "@/data/settings-storage";
import { useOperatorStore } from "@/data/stores/operator-store";
import { DEVICE_TOKEN_KEY, useTerminalStore } from "@/data/stores/terminal-store";

// The backend client type every data service takes as its first argument.
export type BackendClient = SupabaseClient;

// The terminal store's token, or the settings file's while the store has not read it yet.
async function currentDeviceToken(): Promise<string | null> {
  const fromStore = useTerminalStore.getState().deviceToken;
  if (fromStore) return fromStore;
  const stored = await settingsStorage.get(DEVICE_TOKEN_KEY);
  return typeof stored === "string" && stored !== "" ? stored : null;
}

// The platform fetch with the bearer rule: the operator token when an operator is signed in,
// else the device token, replacing the client's own Authorization; with neither, the
// client's headers (the anonymous key as bearer) go out unchanged. Tokens are read afresh for
// each request and nothing else about the request or its response is touched.
export async function authorizedFetch(
  input: RequestInfo | URL,
  init: RequestInit = {},
): Promise<Response> {
  // The operator token is taken before any await, so a lock that happens while the device
  // token is being read still applies only to the next request.
  const operatorToken = useOperatorStore.getState().operatorToken;
  const deviceToken = await currentDeviceToken();
  const headers = new Headers(init.headers ?? (input instanceof Request ? input.headers : {}));
  const bearer = operatorToken || deviceToken;
  if (bearer) headers.set("Authorization", `Bearer ${bearer}`);
  return fetch(input, { ...init, headers });
}

function createBackendClient(url: string, anonKey: string): BackendClient {
  return createClient(url, anonKey, {
    global: { fetch: authorizedFetch },
    // The client reads its auth session before every request under this lock. The program
    // shows one page, so an in-page lock guards the session as well as the browser's
    // cross-tab lock would, without the trip to the browser process that delayed each
    // request (a scan's lookup, the sales screen's guard) by a frame or more.
    auth: { lock: processLock },
    // The Realtime client re-sends the token this callback gives on every heartbeat. Left to
    // the library it would send the anonymous key (there is no auth session) and silently
    // withdraw the device token the print spooler authorised its channel with.
    realtime: {
      accessToken: async () => (await currentDeviceToken()) ?? anonKey,
    },
  });
}

export const supabase = createBackendClient(env.supabaseUrl, env.supabaseAnonKey);
