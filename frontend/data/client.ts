// The one backend client and its transport. Every REST, RPC and Edge Function request goes
// through `authorizedFetch`, which puts the bearer of the paired terminal or of the
// signed-in operator on it; the Realtime websocket is authorised separately (see below).
import type { GoTrueClient, GoTrueClientOptions } from "@supabase/auth-js";
import { FunctionsClient } from "@supabase/functions-js";
import { PostgrestClient } from "@supabase/postgrest-js";
import type { RealtimeClient } from "@supabase/realtime-js";
import { UNREADABLE_ANSWER_MESSAGE } from "@/data/connection";
import { env } from "@/data/env";
import { settingsStorage } from "@/data/settings-storage";
import { useOperatorStore } from "@/data/stores/operator-store";
import { DEVICE_TOKEN_KEY, useTerminalStore } from "@/data/stores/terminal-store";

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

// A failed answer whose body is not JSON (a gateway's HTML page, a proxy's text, nothing at all)
// goes on with a JSON body that says so in the terminal's language: the clients would otherwise
// show that body, or their own English, as the error's text. Its status is kept.
async function readableFailure(response: Response): Promise<Response> {
  if (response.ok) return response;
  const text = await response.clone().text();
  try {
    JSON.parse(text);
    return response;
  } catch {
    console.error("Respuesta del servidor ilegible:", response.status, text);
    return new Response(JSON.stringify({ message: UNREADABLE_ANSWER_MESSAGE }), {
      status: response.status,
      statusText: response.statusText,
      headers: { "content-type": "application/json" },
    });
  }
}

export interface BackendClientOptions {
  // The transport under every request; the product's is `authorizedFetch`.
  fetch: typeof fetch;
  // The token the Realtime websocket presents, asked again on every heartbeat.
  realtimeToken?: () => Promise<string>;
  auth?: Pick<GoTrueClientOptions, "persistSession" | "autoRefreshToken" | "detectSessionInUrl">;
}

// The backend client every data service takes as its first argument: the REST and Edge Function
// clients of the backend's API, and the two auth calls two back-office screens make.
export interface BackendClient {
  from: PostgrestClient["from"];
  rpc: PostgrestClient["rpc"];
  readonly functions: FunctionsClient;
  readonly auth: Pick<GoTrueClient, "getSession" | "getUser">;
}

// The backend client with its Realtime client, which loads at the first call: only the print
// spooler listens, so the library stays out of the start-up script.
export interface ListeningClient extends BackendClient {
  loadRealtime(): Promise<RealtimeClient>;
}

// The application's backend client, without the file storage client nobody here uses. The
// auth and Realtime libraries load when first called, out of the start-up script. Nothing in
// this system signs in through it, so a request's bearer, where the transport leaves it, is
// the anonymous key.
export class ApiClient implements ListeningClient {
  readonly rest: PostgrestClient;
  readonly functions: FunctionsClient;
  readonly #authUrl: string;
  readonly #realtimeUrl: string;
  readonly #anonKey: string;
  readonly #options: BackendClientOptions;
  #authClient: Promise<GoTrueClient> | undefined;
  #realtimeClient: Promise<RealtimeClient> | undefined;

  constructor(url: string, anonKey: string, options: BackendClientOptions) {
    const base = new URL(url.endsWith("/") ? url : `${url}/`);
    const transport = options.fetch;
    // The key goes on every request; a bearer the transport does not replace is the key too.
    const keyedFetch: typeof fetch = (input, init) => {
      const headers = new Headers(init?.headers);
      if (!headers.has("apikey")) headers.set("apikey", anonKey);
      if (!headers.has("Authorization")) headers.set("Authorization", `Bearer ${anonKey}`);
      return transport(input, { ...init, headers }).then(readableFailure);
    };
    const realtimeUrl = new URL("realtime/v1", base);
    realtimeUrl.protocol = realtimeUrl.protocol.replace("http", "ws");
    this.#authUrl = new URL("auth/v1", base).href;
    this.#realtimeUrl = realtimeUrl.href;
    this.#anonKey = anonKey;
    this.#options = options;
    this.rest = new PostgrestClient(new URL("rest/v1", base).href, {
      schema: "public",
      fetch: keyedFetch,
    });
    this.functions = new FunctionsClient(new URL("functions/v1", base).href, {
      customFetch: keyedFetch,
    });
  }

  from: PostgrestClient["from"] = ((relation: string) =>
    this.rest.from(relation)) as PostgrestClient["from"];

  rpc: PostgrestClient["rpc"] = ((...args: Parameters<PostgrestClient["rpc"]>) =>
    this.rest.rpc(...args)) as PostgrestClient["rpc"];

  loadRealtime(): Promise<RealtimeClient> {
    this.#realtimeClient ??= import("@supabase/realtime-js").then(
      ({ RealtimeClient }) =>
        new RealtimeClient(this.#realtimeUrl, {
          accessToken: this.#options.realtimeToken ?? (() => Promise.resolve(this.#anonKey)),
          params: { apikey: this.#anonKey },
        }),
    );
    return this.#realtimeClient;
  }

  readonly auth: BackendClient["auth"] = {
    getSession: async () => (await this.#loadAuth()).getSession(),
    getUser: async (jwt) => (await this.#loadAuth()).getUser(jwt),
  };

  #loadAuth(): Promise<GoTrueClient> {
    this.#authClient ??= import("@supabase/auth-js").then(
      ({ AuthClient }) =>
        new AuthClient({
          url: this.#authUrl,
          headers: { Authorization: `Bearer ${this.#anonKey}`, apikey: this.#anonKey },
          // Where the library keeps a session: named after the backend's host.
          storageKey: `sb-${new URL(this.#authUrl).hostname.split(".")[0]}-auth-token`,
          fetch: this.#options.fetch,
          ...this.#options.auth,
        }),
    );
    return this.#authClient;
  }
}

// The Realtime client re-sends the token this callback gives on every heartbeat. Left to the
// library it would send the anonymous key (there is no auth session) and silently withdraw
// the device token the print spooler authorised its channel with.
export const supabase: ListeningClient = new ApiClient(env.supabaseUrl, env.supabaseAnonKey, {
  fetch: authorizedFetch,
  realtimeToken: async () => (await currentDeviceToken()) ?? env.supabaseAnonKey,
});
