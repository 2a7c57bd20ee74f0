import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installBridgeFake } from "@/bridge/fake";
import { createFetchFake, type FetchFake } from "@/test/fetch-fake";
import { authorizedFetch, supabase } from "./client";
import { useOperatorStore } from "./stores/operator-store";
import { useTerminalStore } from "./stores/terminal-store";

// The loopback settings the test run is built with (vite.config.ts).
const BACKEND = "http://127.0.0.1:54321";
const ANON = "test-anon-key";
const operator = { id: 1, name: "Ana", role: "CASHIER" };

let fake: FetchFake;

beforeEach(() => {
  fake = createFetchFake();
  fake.route("*", () => true, { body: [] });
  vi.stubGlobal("fetch", fake.fetch);
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("bearer rule on the backend client's requests", () => {
  it.each([
    ["operator signed in on a paired terminal", "dev", "op", "op"],
    ["paired terminal at the PIN pad", "dev", null, "dev"],
    ["operator without a paired terminal", null, "op", "op"],
    ["neither token", null, null, ANON],
  ])("%s", async (_, deviceToken, operatorToken, bearer) => {
    useTerminalStore.setState({ deviceToken });
    useOperatorStore.setState({ operatorToken });

    await supabase.from("Terminal").select("id").eq("id", 4);

    const request = fake.only();
    expect(request.url).toBe(`${BACKEND}/rest/v1/Terminal?select=id&id=eq.4`);
    expect(request.headers.apikey).toBe(ANON);
    expect(request.headers.authorization).toBe(`Bearer ${bearer}`);
  });

  it("reads the device token from the settings file before the store is initialised", async () => {
    installBridgeFake().settingsFile({ deviceToken: "from-file" });

    await supabase.functions.invoke("login-operator", { body: { pin: "1234" } });

    const request = fake.only();
    expect(request).toMatchObject({
      method: "POST",
      url: `${BACKEND}/functions/v1/login-operator`,
      body: { pin: "1234" },
    });
    expect(request.headers.authorization).toBe("Bearer from-file");
  });

  it("fails the request when the settings file cannot be read", async () => {
    const bridge = installBridgeFake();
    bridge.handle("plugin:store|load", () => {
      throw "store unavailable";
    });

    await expect(authorizedFetch(`${BACKEND}/rest/v1/Terminal`)).rejects.toBe("store unavailable");
    expect(fake.requests).toEqual([]);
  });
});

describe("authorizedFetch", () => {
  it("keeps the token it started with and changes nothing else of the request", async () => {
    useTerminalStore.setState({ deviceToken: "dev" });
    useOperatorStore.getState().setOperator(operator, "op");

    const inFlight = authorizedFetch(`${BACKEND}/rest/v1/rpc/f`, {
      method: "POST",
      headers: {
        apikey: ANON,
        Authorization: `Bearer ${ANON}`,
        "Content-Type": "application/json",
      },
      body: JSON.stringify({ p_business_id: 1 }),
    });
    useOperatorStore.getState().clearOperator();
    const response = await inFlight;
    await authorizedFetch(`${BACKEND}/rest/v1/Terminal`);

    expect(response.status).toBe(200);
    expect(fake.requests).toEqual([
      {
        method: "POST",
        url: `${BACKEND}/rest/v1/rpc/f`,
        headers: { apikey: ANON, authorization: "Bearer op", "content-type": "application/json" },
        body: { p_business_id: 1 },
      },
      {
        method: "GET",
        url: `${BACKEND}/rest/v1/Terminal`,
        headers: { authorization: "Bearer dev" },
        body: undefined,
      },
    ]);
  });
});

describe("Realtime authorisation", () => {
  it("gives the websocket the device token, else the anonymous key", async () => {
    const token = (await supabase.loadRealtime()).accessToken;
    expect(await token?.()).toBe(ANON);
    useTerminalStore.setState({ deviceToken: "dev" });
    useOperatorStore.getState().setOperator(operator, "op");
    expect(await token?.()).toBe("dev");
  });
});

describe("failed answers", () => {
  const UNREADABLE = "El servidor no respondió correctamente. Intenta nuevamente.";

  it.each([
    ["a gateway's HTML page", 502, "<html>Bad Gateway</html>", { message: UNREADABLE }],
    ["an empty body", 500, "", { message: UNREADABLE }],
    ["a proxy's text", 503, "Service Unavailable", { message: UNREADABLE }],
    [
      "the backend's own error",
      400,
      { code: "P0001", message: "STOCK_INSUFFICIENT: Queso" },
      { code: "P0001", message: "STOCK_INSUFFICIENT: Queso" },
    ],
    [
      "a gateway's JSON",
      504,
      { code: "504", message: "upstream request timeout" },
      { code: "504", message: "upstream request timeout" },
    ],
  ])("%s keeps its status and reads %j", async (_, status, body, error) => {
    fake.reset();
    fake.route("*", () => true, { status, body });
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    const answer = await supabase.rpc("upsert_item", {});
    expect(answer.status).toBe(status);
    expect(answer.error).toMatchObject(error);
  });
});
