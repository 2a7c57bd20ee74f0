import { describe, expect, it, vi } from "vitest";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { createServiceBackend } from "@/test/service-cases";
import { getItemVariantGroups, upsertItem } from "./catalog/service";
import type { BackendClient } from "./client";
import { createPosOrder, listOrders } from "./orders/service";
import { AnswerShapeError } from "./rows";
import { closeShift } from "./shifts/service";

const { fake, client } = createServiceBackend();

const sale = () =>
  createPosOrder(client, {
    businessId: 1,
    shopId: 1,
    terminalId: 1,
    operatorId: 2,
    shiftId: null,
    paymentMethod: "CASH",
    totalAmount: 150000,
    customerNote: "",
    items: {},
    metadata: {},
    priceListId: null,
    discountTotal: 0,
    surchargeTotal: 0,
  });
const shiftClose = () =>
  closeShift(client, {
    shiftId: 4,
    countedBalances: [{ currency_id: 1, counted_amount: 0 }],
    operatorId: 2,
  });
const orderList = () => listOrders(client, { businessId: 1 });
const variantGroups = () => getItemVariantGroups(client, 9);
const itemSave = () => upsertItem(client, { business_id: 1, kind_id: 1, name: "Yerba" });

// A success status whose body lacks the record the caller goes on with: the sale's order, the
// closed shift, the saved item's id, the page of orders, an item's variant groups. Each is a
// failure, never a success (nor an empty list) without a record.
const cases: [string, (c: BackendClient) => Promise<unknown>, unknown][] = [
  ["a sale answered with an empty record", sale, {}],
  ["a sale answered with an empty list", sale, []],
  ["a sale answered without its order number", sale, { orderId: 7, items: [] }],
  ["a shift close answered with none", shiftClose, null],
  ["a shift close answered with an empty list", shiftClose, []],
  ["a shift close answered for another shift", shiftClose, { shift_id: 3, balances: [] }],
  ["an item save answered with none", itemSave, null],
  ["an item save answered with an empty record", itemSave, {}],
  ["an order list answered with none", orderList, null],
  ["an item's variant groups answered with none", variantGroups, null],
];

describe("an answer without the record the caller needs", () => {
  it.each(cases)("%s is an error", async (_, run, body) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    allowAnswerShapeFailures();
    fake.respond({ body });
    await expect(run(client)).rejects.toBeInstanceOf(AnswerShapeError);
  });
});
