import { describe, expect, it, vi } from "vitest";
import type { RequestSummary } from "@/test/request-summary";
import { createServiceBackend, itSendsEachCase } from "@/test/service-cases";
import { createBugReport, createSuggestion, NO_AUTHOR } from "./service";

const backend = createServiceBackend();
const { fake, client } = backend;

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
  const stored = (table: string, row: object): RequestSummary[] => [
    { call: `POST ${table}?select=*`, body: row, prefer: "return=representation", single: true },
  ];
  itSendsEachCase(backend, [
    [
      "stores a bug report of an operator",
      (c) => createBugReport(c, { ...report, author_operator_id: 2 }),
      [{ body: { id: 1 } }],
      stored("Report", { status: "OPEN", ...report, author_operator_id: 2 }),
      { id: 1 },
    ],
    [
      "stores a suggestion of an operator",
      (c) => createSuggestion(c, { ...suggestion, author_operator_id: 2 }),
      [{ body: { id: 1 } }],
      stored("Suggestion", { status: "PENDING", votes: 1, ...suggestion, author_operator_id: 2 }),
      { id: 1 },
    ],
    [
      "stores a bug report of a signed-in user",
      (c) => {
        signedInAs("u1");
        return createBugReport(c, report);
      },
      [{ body: { id: 1 } }],
      stored("Report", { status: "OPEN", ...report, author_id: "u1" }),
      { id: 1 },
    ],
    [
      "stores a suggestion of a signed-in user",
      (c) => {
        signedInAs("u1");
        return createSuggestion(c, suggestion);
      },
      [{ body: { id: 1 } }],
      stored("Suggestion", { status: "PENDING", votes: 1, ...suggestion, author_id: "u1" }),
      { id: 1 },
    ],
  ]);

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
