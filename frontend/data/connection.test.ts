import { describe, expect, it } from "vitest";
import { isRefusal, isSessionExpired } from "./connection";

describe("a refusal is what the database raised", () => {
  it.each([
    [400, "P0001", true],
    [409, "23505", true],
    [400, "22P02", true],
    [406, "PGRST116", true],
    [404, "PGRST202", true],
    [400, undefined, false],
    [400, "", false],
    [400, "504", false],
    [401, "PGRST301", false],
    [403, "42501", false],
    [408, "57014", false],
    [429, "P0001", false],
    [500, "P0001", false],
    [502, undefined, false],
    [503, "PGRST002", false],
    [504, "504", false],
    [0, "", false],
    [undefined, "P0001", false],
  ])("status %s with code %j: %s", (status, code, refused) => {
    expect(isRefusal({ message: "x", status, code })).toBe(refused);
  });

  it("tells an expired session by its status", () => {
    expect(isSessionExpired({ message: "JWT expired", status: 401, code: "PGRST301" })).toBe(true);
    expect(isSessionExpired({ message: "x", status: 403, code: "42501" })).toBe(false);
  });
});
