// The branch, terminal, operator and auth-session services and hooks, and the cache rules
// their keys rely on.
import { QueryClient } from "@tanstack/react-query";
import { renderHook, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { asRead, records } from "@/test/backend-records";
import {
  createFetchFake,
  createTestClient,
  TEST_BACKEND_URL,
  type FetchFake,
} from "@/test/fetch-fake";
import { createQueryWrapper } from "@/test/query-wrapper";
import { sessionKeys } from "./auth/keys";
import { getAuthSession } from "./auth/service";
import { branchKeys } from "./branch/keys";
import { useBranchesWithShops } from "./branch/hooks";
import { getBranchesWithShops } from "./branch/service";
import type { BackendClient } from "./client";
import { businessKeys } from "./business/keys";
import { useOperator, useOperators } from "./operator/hooks";
import { operatorKeys } from "./operator/keys";
import { getOperatorById } from "./operator/service";
import { getBusinessModules } from "./plugins/service";
import { createQueryClient } from "./query-client";
import { terminalsQuery, useTerminalContext } from "./terminal/hooks";
import { terminalContextKeys, terminalKeys } from "./terminal/keys";
import { getTerminalContext, pairTerminal } from "./terminal/service";

const REST = `${TEST_BACKEND_URL}/rest/v1`;
let fake: FetchFake;

beforeEach(() => {
  fake = createFetchFake();
});

describe("key factories", () => {
  it.each([
    [branchKeys.withShops("7"), ["branches", "with-shops", 7]],
    [branchKeys.withShops(7), ["branches", "with-shops", 7]],
    [businessKeys.detail(5), ["businesses", "detail", 5]],
    [businessKeys.types, ["businesses", "types"]],
    [terminalContextKeys.detail(5, 8), ["terminalContext", 5, 8]],
    [terminalKeys.list(5), ["terminals", 5]],
    [operatorKeys.filter({ businessId: 5 }), ["operators", "list", { businessId: 5 }]],
    [operatorKeys.detail(3), ["operators", "detail", 3]],
    [sessionKeys.session, ["supabase", "session"]],
  ])("%j", (key, expected) => {
    expect(key).toEqual(expected);
  });

  it("invalidate by prefix, objects by the fields they name, none only none", async () => {
    const queryClient = createQueryClient();
    const keys = [
      ["operators", "list", { businessId: 5, page: 1 }],
      ["operators", "list", { businessId: 6, page: 1 }],
      ["operators", "detail", 3],
      ["orders", "list", null],
      ["orders", "list", 4],
      ["branches", "with-shops", 7],
    ];
    const invalidated = async (filter: readonly unknown[]) => {
      for (const key of keys) queryClient.setQueryData(key, {});
      await queryClient.invalidateQueries({ queryKey: filter });
      const stale = keys.filter((key) => queryClient.getQueryState(key)?.isInvalidated);
      queryClient.clear();
      return stale;
    };

    expect(await invalidated(operatorKeys.all)).toEqual(keys.slice(0, 3));
    expect(await invalidated(["operators", "list", { businessId: 5 }])).toEqual([keys[0]]);
    expect(await invalidated(["orders", "list", null])).toEqual([keys[3]]);
    expect(await invalidated(branchKeys.withShops("7"))).toEqual([keys[5]]);
  });
});

describe("branches", () => {
  it("the text and the number of an id share one cache entry and one request", async () => {
    const branch = records.branchWithShops({ id: 8 });
    fake.respond({ body: [branch] });
    const { queryClient, wrapper } = createQueryWrapper();
    const client = createTestClient(fake);

    const first = renderHook(() => useBranchesWithShops(client, "7"), { wrapper });
    await waitFor(() => expect(first.result.current.isSuccess).toBe(true));
    const second = renderHook(() => useBranchesWithShops(client, 7), { wrapper });

    expect(second.result.current.data).toEqual([asRead(branch)]);
    expect(queryClient.getQueryData(["branches", "with-shops", 7])).toEqual([asRead(branch)]);
    expect(fake.only().url).toBe(
      `${REST}/Branch?select=*%2Cshops%3AShop%28*%29&business_id=eq.7&is_active=eq.true`,
    );
  });
});

describe("terminal context", () => {
  it("calls the RPC with both ids", async () => {
    fake.respond({
      body: { business: { name: "Kiosco", logo: null }, branch: { name: "Centro" } },
    });

    expect(await getTerminalContext(createTestClient(fake), 5, 8)).toEqual({
      business: { name: "Kiosco", logo: null },
      branch: { name: "Centro" },
    });
    expect(fake.only()).toMatchObject({
      method: "POST",
      url: `${REST}/rpc/get_terminal_context`,
      body: { p_business_id: 5, p_branch_id: 8 },
    });
  });

  it.each([
    [{ message: "permission denied", code: "42501" }, "permission denied"],
    [{ code: "42501" }, "No se pudo cargar la información de la caja."],
  ])("logs and throws the backend's message or the fallback", async (body, message) => {
    fake.respond({ status: 403, body });
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});

    await expect(getTerminalContext(createTestClient(fake), 5, 8)).rejects.toThrow(
      new Error(message),
    );
    expect(logged.mock.calls[0]?.[0]).toBe("Error cargando contexto de terminal:");
  });

  it.each([
    [0, 8],
    [5, null],
  ])("waits for both ids (%j, %j)", (businessId, branchId) => {
    const { wrapper } = createQueryWrapper();
    const { result } = renderHook(
      () => useTerminalContext(createTestClient(fake), businessId, branchId),
      { wrapper },
    );
    expect(result.current.fetchStatus).toBe("idle");
    expect(fake.requests).toEqual([]);
  });
});

describe("terminals and operators read only the columns the screens use", () => {
  it("terminalsQuery", async () => {
    fake.respond({ body: [] });
    const queryClient = new QueryClient();

    await queryClient.fetchQuery(terminalsQuery(createTestClient(fake), 5));

    expect(fake.only().url).toBe(
      `${REST}/Terminal?select=id%2Cname%2Cbusiness_id%2Cbranch_id%2Cis_active&business_id=eq.5&is_active=eq.true`,
    );
    expect(terminalsQuery(createTestClient(fake), 5).queryKey).toEqual(["terminals", 5]);
  });

  it("useOperators", async () => {
    const ana = records.operator({ id: 1, name: "Ana" });
    fake.respond({ body: [ana] });
    const { wrapper } = createQueryWrapper();

    const { result } = renderHook(() => useOperators(createTestClient(fake), "5"), { wrapper });

    await waitFor(() => expect(result.current.data).toEqual([asRead(ana)]));
    expect(fake.only().url).toBe(
      `${REST}/PosOperator?select=id%2Cbusiness_id%2Cname%2Crole%2Ccreated_at%2Cuser_id&business_id=eq.5&order=created_at.asc`,
    );
  });

  it("useOperator reads one row, and nothing without an id", async () => {
    const operator = records.operator({ id: 3, user_id: "u-1" });
    fake.respond({ body: operator });
    const { wrapper } = createQueryWrapper();
    const client = createTestClient(fake);

    const without = renderHook(() => useOperator(client, null), { wrapper });
    const withId = renderHook(() => useOperator(client, 3), { wrapper });

    await waitFor(() => expect(withId.result.current.data).toEqual(asRead(operator)));
    expect(without.result.current.data).toBeUndefined();
    expect(without.result.current.fetchStatus).toBe("idle");
    expect(fake.only()).toMatchObject({
      url: `${REST}/PosOperator?select=id%2Cbusiness_id%2Cname%2Crole%2Ccreated_at%2Cuser_id&id=eq.3`,
      headers: { accept: "application/vnd.pgrst.object+json" },
    });
  });
});

// What a backend may leave out of these rows: each is read with its fallback.
describe("sparse answers", () => {
  it.each<[string, (c: BackendClient) => Promise<unknown>, unknown, unknown]>([
    [
      "a shop that doesn't say it is closed is open, one without an inner name goes by its name; a branch without an address has none",
      (c) => getBranchesWithShops(c, 7),
      [{ id: 8, business_id: 7, name: "Centro", shops: [shop(3, null), shop(4, false)] }],
      [
        expect.objectContaining({
          is_active: true,
          street_name: null,
          street_number: null,
          location: null,
          shops: [
            expect.objectContaining({ id: 3, is_active: true, inner_name: "Canal 3" }),
            expect.objectContaining({ id: 4, is_active: false }),
          ],
        }),
      ],
    ],
    [
      "an operator without a linked user",
      (c) => getOperatorById(c, 3),
      records.operator({ id: 3 }),
      expect.objectContaining({ id: 3, user_id: null }),
    ],
    [
      "a terminal paired without a shop of its own sells from shop 0",
      (c) => pairTerminal(c, "123456"),
      { accessToken: "t", terminal: { id: 4, name: "Caja 1", businessId: 42, branchId: 7 } },
      { accessToken: "t", terminal: expect.objectContaining({ id: 4, shopId: 0 }) },
    ],
    [
      "a module without settings",
      (c) => getBusinessModules(c, 42),
      [records.businessModule({ settings: null })],
      [expect.objectContaining({ settings: {} })],
    ],
  ])("%s", async (_, run, answer, read) => {
    fake.respond({ body: answer });
    expect(await run(createTestClient(fake))).toEqual(read);
  });
});

function shop(id: number, isActive: boolean | null) {
  return { id, branch_id: 8, name: `Canal ${id}`, channel_type: "WEB_STORE", is_active: isActive };
}

describe("auth session", () => {
  it("is none on a terminal that never signed in, without a request", async () => {
    expect(await getAuthSession(createTestClient(fake))).toBeNull();
    expect(fake.requests).toEqual([]);
  });
});
