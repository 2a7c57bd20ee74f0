// The table-of-cases harness of the backend service tests. A test file holds its cases as
// data and calls these inside its own `describe` blocks: each case is answered in order and
// the exact requests that left are compared, every case runs once more against a failing
// backend, each mutation is run over a seeded cache to tell which keys it marked stale, and
// key factories and query options are compared with their expected keys.
import type { QueryKey } from "@tanstack/react-query";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import type { BackendClient } from "@/data/client";
import {
  createFetchFake,
  createTestClient,
  type Answer,
  type FakeResponse,
  type FetchFake,
} from "./fetch-fake";
import { invalidatedKeys, type AnyMutation } from "./invalidated-keys";
import { summarizeRequests, type RequestSummary } from "./request-summary";

// A service call, the backend's answers in order, the requests it must send and, where
// given, the value it must give.
export type ServiceCase = [
  name: string,
  run: (client: BackendClient) => Promise<unknown>,
  answers: FakeResponse[],
  requests: RequestSummary[],
  result?: unknown,
];

// A mutation hook, its variables, the backend's answers and the seeded keys it must mark stale.
export type RefreshCase = [
  name: string,
  useHook: () => AnyMutation,
  variables: unknown,
  answers: FakeResponse[],
  expected: readonly unknown[],
];

// A write whose answer may be lost: the backend's answers in order (a thrown one is a lost
// answer), the calls that must leave, and what the write gives or fails with (a text the
// failure's message holds, or fields it has).
export type WriteOutcome = { value: unknown } | { failure: string | object };
export type WriteCase = [
  name: string,
  run: (client: BackendClient) => Promise<unknown>,
  answers: Answer[],
  calls: string[],
  outcome: WriteOutcome,
];

export type KeyCase = [key: QueryKey, expected: readonly unknown[]];

export type QueryCase = [
  options: { queryKey: QueryKey; enabled?: unknown },
  key: readonly unknown[],
  enabled: boolean | undefined,
];

export interface ServiceBackend {
  fake: FetchFake;
  client: BackendClient;
}

// One client for the file: the fake is cleared before each test. Services that stamp rows
// with the time of the change are tested at a fixed moment (`now`, an ISO text): only Date
// is faked, so promises and the client's own timers run as usual.
export function createServiceBackend({ now }: { now?: string } = {}): ServiceBackend {
  const fake = createFetchFake();
  const client = createTestClient(fake);
  beforeEach(() => {
    fake.reset();
  });
  if (now !== undefined) {
    beforeEach(() => {
      vi.useFakeTimers({ toFake: ["Date"] });
      vi.setSystemTime(new Date(now));
    });
    afterEach(() => {
      vi.useRealTimers();
    });
  }
  return { fake, client };
}

export function itSendsEachCase({ fake, client }: ServiceBackend, cases: readonly ServiceCase[]) {
  it.each(cases)("%s", async (_, run, answers, requests, result) => {
    fake.respond(...answers);
    const value = await run(client);
    expect(summarizeRequests(fake.requests)).toEqual(requests);
    if (result !== undefined) expect(value).toEqual(result);
  });
}

// Each write's notes of its look-ups are kept out of the test's output.
export function itEndsEachWrite({ fake, client }: ServiceBackend, cases: readonly WriteCase[]) {
  it.each(cases)("%s", async (_, run, answers, calls, outcome) => {
    for (const kind of ["error", "warn", "info"] as const) {
      vi.spyOn(console, kind).mockImplementation(() => {});
    }
    fake.respond(...answers);
    const result = run(client);
    if ("value" in outcome) await expect(result).resolves.toEqual(outcome.value);
    else if (typeof outcome.failure === "string")
      await expect(result).rejects.toThrow(outcome.failure);
    else await expect(result).rejects.toMatchObject(outcome.failure);
    expect(summarizeRequests(fake.requests).map((request) => request.call)).toEqual(calls);
  });
}

const BACKEND_ERROR = { message: "down", code: "XX000" };

// Every service hands the backend's error object on as it is; a file whose services put
// their own error around it names the part that must still show (`expected`). Some services
// log the failure first: the log is checked where it matters, not here.
export function itFailsWithTheBackendError(
  { fake, client }: ServiceBackend,
  cases: readonly ServiceCase[],
  expected: object = BACKEND_ERROR,
) {
  it.each(cases.map(([name, run]) => [name, run] as const))(
    "fails with the backend error: %s",
    async (_, run) => {
      vi.spyOn(console, "error").mockImplementation(() => {});
      fake.route("*", () => true, { status: 500, body: BACKEND_ERROR });
      await expect(run(client)).rejects.toMatchObject(expected);
    },
  );
}

export function itRefreshes(
  { fake }: ServiceBackend,
  seeded: readonly QueryKey[],
  cases: readonly RefreshCase[],
) {
  it.each(cases)("%s", async (_, useHook, variables, answers, expected) => {
    fake.respond(...answers);
    expect(await invalidatedKeys(useHook, variables, seeded)).toEqual(expected);
  });
}

export function itMakesKeys(cases: readonly KeyCase[]) {
  it.each(cases)("%j", (key, expected) => {
    expect(key).toEqual(expected);
  });
}

export function itMakesQueries(cases: readonly QueryCase[]) {
  it.each(cases)("%# %j", (options, key, enabled) => {
    expect(options.queryKey).toEqual(key);
    expect(options.enabled).toBe(enabled);
  });
}
