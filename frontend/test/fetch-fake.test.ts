import { describe, expect, it } from "vitest";
import { createFetchFake, createTestClient, TEST_ANON_KEY, TEST_BACKEND_URL } from "./fetch-fake";

describe("fetch fake", () => {
  it("records the exact request the backend client sends and answers from a route", async () => {
    const fake = createFetchFake();
    fake.route("GET", `${TEST_BACKEND_URL}/rest/v1/Branch`, { body: [{ id: 1 }] });
    const client = createTestClient(fake);

    const { data, error } = await client.from("Branch").select("*").eq("business_id", 7);

    expect(error).toBeNull();
    expect(data).toEqual([{ id: 1 }]);
    const request = fake.only();
    expect(request.method).toBe("GET");
    expect(request.url).toBe(`${TEST_BACKEND_URL}/rest/v1/Branch?select=*&business_id=eq.7`);
    expect(request.headers.apikey).toBe(TEST_ANON_KEY);
    expect(request.headers.authorization).toBe(`Bearer ${TEST_ANON_KEY}`);
  });

  it("parses JSON bodies, answers queued responses in order and rejects when none is left", async () => {
    const fake = createFetchFake();
    fake.respond({ status: 201, body: { a: 1 } }, () => ({ status: 204 }));

    const first = await fake.fetch("http://127.0.0.1/x", { method: "post", body: '{"n":2}' });
    const second = await fake.fetch(new URL("http://127.0.0.1/y"), { body: "plain" });

    expect([first.status, await first.json()]).toEqual([201, { a: 1 }]);
    expect(second.status).toBe(204);
    expect(fake.requests.map((r) => [r.method, r.url, r.body])).toEqual([
      ["POST", "http://127.0.0.1/x", { n: 2 }],
      ["GET", "http://127.0.0.1/y", "plain"],
    ]);
    await expect(fake.fetch("http://127.0.0.1/z")).rejects.toThrow(
      "fetch fake: no response for GET http://127.0.0.1/z",
    );
  });
});
