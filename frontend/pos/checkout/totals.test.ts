import { describe, expect, it } from "vitest";
import type { PriceAdjustment } from "../cart/types";
import { computeTotals } from "./totals";

describe("computeTotals", () => {
  it.each<[string, number, PriceAdjustment | null, [number, number, number]]>([
    ["no adjustment", 10000, null, [0, 0, 10000]],
    [
      "10 % discount",
      10000,
      { type: "discount", method: "percentage", value: 10 },
      [1000, 0, 9000],
    ],
    [
      "12.5 % rounded halves up",
      1001,
      { type: "discount", method: "percentage", value: 12.5 },
      [125, 0, 876],
    ],
    ["fixed surcharge", 10000, { type: "surcharge", method: "fixed", value: 500 }, [0, 500, 10500]],
    [
      "a fixed discount above the subtotal is capped",
      15000,
      { type: "discount", method: "fixed", value: 20000 },
      [15000, 0, 0],
    ],
    [
      "100 % discount",
      15000,
      { type: "discount", method: "percentage", value: 100 },
      [15000, 0, 0],
    ],
  ])("%s", (_, subtotal, adjustment, [discount, surcharge, total]) => {
    expect(computeTotals(subtotal, adjustment)).toEqual({
      subtotalAmount: subtotal,
      discountTotal: discount,
      surchargeTotal: surcharge,
      totalAmount: total,
    });
  });
});
