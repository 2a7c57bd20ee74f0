import { describe, expect, it } from "vitest";
import type { Database } from "../dialect/database";
import { nextLocalId } from "./orders";

const databaseOf = (orders: { business_id: number; local_id: number | string | null }[]) =>
  ({ read: () => orders }) as unknown as Database;

describe("order numbering", () => {
  it("starts at 1001 and follows the business's own highest number", () => {
    expect(nextLocalId(databaseOf([]), 1)).toBe(1001);
    const orders = [
      { business_id: 1, local_id: 1004 },
      { business_id: 2, local_id: 5000 },
      { business_id: 1, local_id: 1002 },
      // Numbered outside the terminals: a text, or no number at all.
      { business_id: 1, local_id: "A-17" },
      { business_id: 1, local_id: null },
    ];
    expect(nextLocalId(databaseOf(orders), 1)).toBe(1005);
    expect(nextLocalId(databaseOf(orders), 3)).toBe(1001);
  });

  it("keeps numbering past the length a spread argument list can take", () => {
    const orders = Array.from({ length: 300_000 }, (_, index) => ({
      business_id: 1,
      local_id: 1001 + index,
    }));
    expect(nextLocalId(databaseOf(orders), 1)).toBe(301_001);
  });
});
