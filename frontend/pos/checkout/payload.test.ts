import { describe, expect, it } from "vitest";
import { calculateLineTotal } from "@/data/domain";
import { addQuantity, setLineNote, setOpenPriceLine } from "../cart/lines";
import type { Cart, PriceAdjustment } from "../cart/types";
import { buildDispatchParams, type DispatchContext } from "./payload";
import { computeTotals } from "./totals";

const context: DispatchContext = {
  businessId: 1,
  shopId: 1,
  terminalId: 2,
  operatorId: 3,
  shiftId: 9,
};

const coffee = {
  id: 7,
  name: "Café",
  price: 200000,
  variant_groups: [],
};
const cheese = { id: 4, name: "Queso", price: 1_200_000, base_unit: "GRAM" as const };

let cart: Cart = addQuantity(
  {},
  coffee,
  2,
  [
    {
      groupId: 1,
      groupName: "Tamaño",
      optionId: 3,
      optionName: "Grande",
      priceDelta: 100000,
      slotIndex: null,
    },
    {
      groupId: 2,
      groupName: "Extras",
      optionId: 4,
      optionName: "Shot",
      priceDelta: 40000,
      slotIndex: null,
    },
  ],
  null,
);
cart = addQuantity(cart, cheese, 250, [], null);
cart = setLineNote(cart, "item-4", "en fetas");
cart = setOpenPriceLine(
  cart,
  { id: 8, name: "Varios", price: 0, allow_open_price: true },
  123450,
  "k",
);
// 2 × 3400 + 250 g × 12000 / kg + 1234,50 = 6800 + 3000 + 1234,50
const SUBTOTAL = 1_103_450;

const sale = {
  cart,
  clientName: "  Juan  ",
  customerNote: "",
  paymentMethod: "CASH" as const,
  customPayments: [],
  selectedPriceListId: null,
  selectedTableId: null,
  selectedTableDiners: null,
  editingOrderId: null,
};

function build(
  overrides: Partial<typeof sale> & Record<string, unknown>,
  adjustment: PriceAdjustment | null = null,
) {
  const merged = { ...sale, ...overrides } as typeof sale;
  const subtotal = Object.values(merged.cart).reduce(
    (sum, line) => sum + calculateLineTotal(line.unitPrice, line.quantity, line.item.base_unit),
    0,
  );
  return buildDispatchParams(merged, computeTotals(subtotal, adjustment), context, "attempt-1");
}

describe("buildDispatchParams", () => {
  it("sends every line under its key with its unit price, options, unit and note", () => {
    const params = build({});
    expect(params.totalAmount).toBe(SUBTOTAL);
    expect(params.items).toEqual({
      "item-7:3,4": {
        id: 7,
        quantity: 2,
        price: 340000,
        name: "Café",
        modifier_option_ids: [3, 4],
        is_global: false,
        is_new_local: false,
        global_item_id: null,
        barcode: null,
        base_unit: "UNIT",
        note: null,
      },
      "item-4": expect.objectContaining({
        quantity: 250,
        price: 1_200_000,
        base_unit: "GRAM",
        note: "en fetas",
      }),
      k: expect.objectContaining({ id: 8, quantity: 1, price: 123450 }),
    });
    expect(params.metadata).toEqual({
      posContext: { customerNameAdhoc: "Juan", checkoutAttemptId: "attempt-1" },
    });
    expect(params).toMatchObject({
      ...context,
      paymentMethod: "CASH",
      priceListId: null,
      customerNote: "",
    });
    expect(params).not.toHaveProperty("orderId");
    expect(params).not.toHaveProperty("payments");
    expect(params).not.toHaveProperty("modules");
  });

  it.each<
    [
      string,
      Partial<typeof sale> & Record<string, unknown>,
      PriceAdjustment | null,
      Record<string, unknown>,
    ]
  >([
    [
      "a wallet sale",
      { paymentMethod: "VIRTUAL_WALLET" as never },
      null,
      { paymentMethod: "VIRTUAL_WALLET" },
    ],
    [
      "a mixed payment with a rate",
      {
        paymentMethod: "CUSTOM" as never,
        customPayments: [
          { method: "CASH", currency_id: 1, amount: 603450, exchange_rate: 1 },
          { method: "CASH", currency_id: 2, amount: 500, exchange_rate: 1000 },
        ] as never,
      },
      null,
      {
        payments: [
          { method: "CASH", currency_id: 1, amount: 603450, exchange_rate: 1 },
          { method: "CASH", currency_id: 2, amount: 500, exchange_rate: 1000 },
        ],
        paymentMethod: undefined,
      },
    ],
    [
      "a 10 % discount",
      {},
      { type: "discount", method: "percentage", value: 10 },
      { discountTotal: 110345, surchargeTotal: 0, totalAmount: SUBTOTAL - 110345 },
    ],
    [
      "a fixed discount above the subtotal, capped",
      {},
      { type: "discount", method: "fixed", value: 2_000_000 },
      { discountTotal: SUBTOTAL, totalAmount: 0 },
    ],
    [
      "a fixed surcharge",
      {},
      { type: "surcharge", method: "fixed", value: 5000 },
      { discountTotal: 0, surchargeTotal: 5000, totalAmount: SUBTOTAL + 5000 },
    ],
    ["a sale added to an existing order", { editingOrderId: 41 as never }, null, { orderId: 41 }],
    [
      "a table without diners",
      { selectedTableId: 3 as never },
      null,
      { modules: { TABLE_MANAGEMENT: { tableId: 3, dinersCount: 1 } } },
    ],
    [
      "a blank client name and a price list",
      { clientName: "   ", selectedPriceListId: 2 as never },
      null,
      { metadata: { posContext: { checkoutAttemptId: "attempt-1" } }, priceListId: 2 },
    ],
  ])("%s", (_, overrides, adjustment, expected) => {
    const params = build(overrides, adjustment) as unknown as Record<string, unknown>;
    for (const [key, value] of Object.entries(expected)) {
      if (value === undefined) expect(params).not.toHaveProperty(key);
      else expect(params[key]).toEqual(value);
    }
  });
});
