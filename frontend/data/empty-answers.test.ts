import { describe, expect, it, vi } from "vitest";
import { allowAnswerShapeFailures } from "@/test/answer-shapes";
import { createServiceBackend } from "@/test/service-cases";
import { getItemVariantGroups, upsertItem } from "./catalog/service";
import type { BackendClient } from "./client";
import { createPosOrder } from "./orders/service";
import type { DispatchOrderParams } from "./orders/types";
import { AnswerShapeError } from "./rows";

const { fake, client } = createServiceBackend();

const sale = (items: DispatchOrderParams["items"] = {}) =>
  createPosOrder(client, {
    businessId: 1,
    shopId: 1,
    terminalId: 1,
    operatorId: 2,
    shiftId: null,
    paymentMethod: "CASH",
    totalAmount: 150000,
    customerNote: "",
    items,
    metadata: {},
    priceListId: null,
    discountTotal: 0,
    surchargeTotal: 0,
  });
const saleOfLines = () =>
  sale({
    "1": {
      id: 1,
      quantity: 1,
      price: 150000,
      name: "Coca-Cola 500 ml",
      modifier_option_ids: [],
      is_global: false,
      is_new_local: false,
      global_item_id: null,
      barcode: null,
      base_unit: "UNIT",
      note: null,
    },
  });
const variantGroups = () => getItemVariantGroups(client, 9);
const itemSave = () => upsertItem(client, { business_id: 1, kind_id: 1, name: "Yerba" });

// A success status whose body lacks the record the caller goes on with: the sale's order (a
// real one, with the lines it was sent), the saved item's id, an item's variant groups. Each
// is a failure, never a success (nor an empty list) without a record.
const cases: [string, (c: BackendClient) => Promise<unknown>, unknown][] = [
  ["a sale answered with an empty record", () => sale(), {}],
  ["a sale answered with an empty list", () => sale(), []],
  ["a sale answered without its order number", () => sale(), { orderId: 7, items: [] }],
  ["a sale answered with order 0", () => sale(), { orderId: 0, localId: 0, items: [] }],
  ["a sale of lines answered without them", saleOfLines, { orderId: 7, localId: 12, items: [] }],
  ["an item save answered with none", itemSave, null],
  ["an item save answered with an empty record", itemSave, {}],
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
