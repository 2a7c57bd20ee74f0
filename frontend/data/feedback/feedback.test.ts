import { beforeEach, describe, expect, it, vi } from "vitest";
import type { BackendClient } from "@/data/client";
import { createFetchFake, createTestClient, type FetchFake } from "@/test/fetch-fake";
import { summarizeRequests } from "@/test/request-summary";
import { createBugReport, createSuggestion, NO_AUTHOR } from "./service";

// One client for the file: the fake is cleared before each test.
const fake: FetchFake = createFetchFake();
const client: BackendClient = createTestClient(fake);

beforeEach(() => {
  fake.reset();
});

const report = {
  title: "No imprime",
  description: "La comanda no sale",
  severity: "HIGH",
  type: "BUG",
  module: "POS",
  business_affected_id: 7,
};
const suggestion = { title: "Modo oscuro", description: "Para la noche" };

function signedInAs(id: string) {
  vi.spyOn(client.auth, "getUser").mockResolvedValue({
    data: { user: { id } as never },
    error: null,
  });
}

describe("feedback", () => {
  // Terminals have no auth session: the operator is the author, and no user is needed.
  it.each([
    [
      "a bug report of an operator",
      () => createBugReport(client, { ...report, author_operator_id: 2 }),
      "Report",
      { status: "OPEN", ...report, author_operator_id: 2 },
    ],
    [
      "a suggestion of an operator",
      () => createSuggestion(client, { ...suggestion, author_operator_id: 2 }),
      "Suggestion",
      { status: "PENDING", votes: 1, ...suggestion, author_operator_id: 2 },
    ],
    [
      "a bug report of a signed-in user",
      () => {
        signedInAs("u1");
        return createBugReport(client, report);
      },
      "Report",
      { status: "OPEN", ...report, author_id: "u1" },
    ],
    [
      "a suggestion of a signed-in user",
      () => {
        signedInAs("u1");
        return createSuggestion(client, suggestion);
      },
      "Suggestion",
      { status: "PENDING", votes: 1, ...suggestion, author_id: "u1" },
    ],
  ])("stores %s", async (_, send, table, row) => {
    fake.respond({ body: { id: 1 } });
    expect(await send()).toEqual({ id: 1 });
    expect(summarizeRequests(fake.requests)).toEqual([
      { call: `POST ${table}?select=*`, body: row, prefer: "return=representation", single: true },
    ]);
  });

  it.each([
    ["a bug report", () => createBugReport(client, report)],
    ["a suggestion", () => createSuggestion(client, suggestion)],
  ])("refuses %s with neither operator nor user before any request", async (_, send) => {
    await expect(send()).rejects.toThrow(new Error(NO_AUTHOR));
    expect(fake.requests).toEqual([]);
  });

  it("fails when the user cannot be read for another reason", async () => {
    vi.spyOn(client.auth, "getUser").mockResolvedValue({
      data: { user: null },
      error: { message: "auth down" } as never,
    });
    await expect(createSuggestion(client, suggestion)).rejects.toMatchObject({
      message: "auth down",
    });
  });

  it("fails with the backend error when the row is refused", async () => {
    fake.respond({ status: 403, body: { message: "denied", code: "42501" } });
    await expect(
      createBugReport(client, { ...report, author_operator_id: 2 }),
    ).rejects.toMatchObject({ message: "denied", code: "42501" });
  });
});
