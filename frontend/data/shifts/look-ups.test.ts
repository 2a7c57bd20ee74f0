import { describe, expect, it } from "vitest";
import { asRead, records } from "@/test/backend-records";
import { holdsClose, holdsMovement, holdsOpeningFund, type FundHeld } from "./look-ups";
import type { ClosedShift, MovementSent, OpeningBalance } from "./types";

// A look-up compares what was sent with the record as the screens read it: an empty or missing
// count or opening amount is 0, a movement without a currency is in pesos. Each record below is
// a backend row read through its declared shape.

describe("a lost cash movement's record", () => {
  const sent: MovementSent = {
    shift_id: 8,
    operator_id: 2,
    user_id: null,
    type: "PAY_OUT",
    amount: 1000,
    currency_id: 1,
    concept: "Proveedor",
  };
  const row = {
    shift_id: 8,
    operator_id: 2,
    type: "PAY_OUT" as const,
    amount: 1000,
    concept: "Proveedor",
  };

  it.each<[string, Parameters<typeof records.cashMovement>[0], MovementSent, boolean]>([
    ["every field as sent", { ...row, currency_id: 1 }, sent, true],
    ["its currency empty, sent in pesos", { ...row, currency_id: null }, sent, true],
    ["its currency left out, sent in pesos", row, sent, true],
    [
      "its currency empty, sent in dollars",
      { ...row, currency_id: null },
      { ...sent, currency_id: 2 },
      false,
    ],
    ["another amount", { ...row, amount: 100 }, sent, false],
    ["another type", { ...row, type: "PAY_IN" }, sent, false],
    ["another shift", { ...row, shift_id: 9 }, sent, false],
    ["no operator, sent with one", { ...row, operator_id: null }, sent, false],
    ["another user", { ...row, user_id: "u2" }, sent, false],
    ["another concept", { ...row, concept: "proveedor" }, sent, false],
  ])("%s", (_, fields, sentAs, held) => {
    expect(holdsMovement(sentAs, asRead(records.cashMovement(fields)))).toBe(held);
  });
});

describe("a lost opening fund", () => {
  const balance = (currency_id: number, opening_amount?: number | null) =>
    asRead<OpeningBalance>(
      records.openingBalance(
        opening_amount === undefined ? { currency_id } : { currency_id, opening_amount },
      ),
    );
  const pesos = (amount: number) => ({ currency_id: 1, amount });

  it.each<[string, { currency_id: number; amount: number }[], OpeningBalance[], FundHeld]>([
    ["as sent", [pesos(500000)], [balance(1, 500000)], "held"],
    ["0 sent, read back empty", [pesos(0)], [balance(1, null)], "held"],
    ["0 sent, its amount left out", [pesos(0)], [balance(1)], "held"],
    [
      "beside a currency the backend opened at zero",
      [pesos(500000)],
      [balance(1, 500000), balance(2, null)],
      "held",
    ],
    ["no balance yet", [pesos(500000)], [], "absent"],
    ["only a currency the backend opened", [pesos(500000)], [balance(2, 0)], "absent"],
    ["another amount", [pesos(500000)], [balance(1, 400000)], "unclear"],
    ["an empty amount, sent other than 0", [pesos(500000)], [balance(1, null)], "unclear"],
    [
      "one currency of two",
      [pesos(500000), { currency_id: 2, amount: 10000 }],
      [balance(1, 500000)],
      "unclear",
    ],
  ])("%s", (_, sent, stored, held) => {
    expect(holdsOpeningFund(sent, stored)).toBe(held);
  });
});

describe("a lost close", () => {
  const sent = {
    shiftId: 8,
    countedBalances: [
      { currency_id: 1, counted_amount: 0 },
      { currency_id: 2, counted_amount: 1500 },
    ],
    operatorId: 2,
  };
  const closed = (
    balances: { currency_id: number; counted_amount?: number | null }[],
    operator: number | null = 2,
  ) =>
    asRead<ClosedShift>(records.closedShift({ id: 8, closed_by_operator_id: operator, balances }));

  it.each<[string, ClosedShift, boolean]>([
    [
      "as counted",
      closed([
        { currency_id: 1, counted_amount: 0 },
        { currency_id: 2, counted_amount: 1500 },
      ]),
      true,
    ],
    [
      "a count of 0 read back empty",
      closed([
        { currency_id: 1, counted_amount: null },
        { currency_id: 2, counted_amount: 1500 },
      ]),
      true,
    ],
    [
      "a count of 0 left out",
      closed([{ currency_id: 1 }, { currency_id: 2, counted_amount: 1500 }]),
      true,
    ],
    [
      "an uncounted currency read back empty",
      closed([
        { currency_id: 1, counted_amount: 0 },
        { currency_id: 2, counted_amount: 1500 },
        { currency_id: 3, counted_amount: null },
      ]),
      true,
    ],
    [
      "another count",
      closed([
        { currency_id: 1, counted_amount: 0 },
        { currency_id: 2, counted_amount: 1000 },
      ]),
      false,
    ],
    [
      "a count read back empty, sent other than 0",
      closed([
        { currency_id: 1, counted_amount: 0 },
        { currency_id: 2, counted_amount: null },
      ]),
      false,
    ],
    ["a currency counted without its balance", closed([{ currency_id: 1 }]), false],
    [
      "closed by another operator",
      closed(
        [
          { currency_id: 1, counted_amount: 0 },
          { currency_id: 2, counted_amount: 1500 },
        ],
        3,
      ),
      false,
    ],
  ])("%s", (_, shift, held) => {
    expect(holdsClose(sent, shift)).toBe(held);
  });
});
