import { describe, expect, it, vi } from "vitest";
import { asRead, records } from "@/test/backend-records";
import type { OrderDetail } from "@/data/orders/types";
import { buildKitchenTicketJob } from "./kitchen-ticket";
import { orderKitchenTicket, orderReceipt, orderTicketItems } from "./order-tickets";
import { buildReceiptJob } from "./receipt";
import type { PrintJobRequest } from "./sections";

const line = (id: number, changes: Record<string, unknown> = {}) => ({
  id,
  parent_item_id: null,
  quantity: 1,
  name_at_order: `Línea ${id}`,
  price_at_order: 1000,
  total_price: 1000,
  ...changes,
});

// Read as the print queue reads it, through the order's shape.
const order: OrderDetail = asRead(
  records.orderDetail({
    id: 31,
    local_id: 205,
    created_at: "2026-03-14T18:05:09Z",
    source: "WEB",
    total_amount: 1500000,
    subtotal_amount: 1500000,
    customer_note: "",
    customer: { full_name: null, phone: null },
    business: { id: 42, name: "Kiosco Sol" },
    operator: { name: "Ana" },
    payments: [
      { method: { name: "CASH" }, amount: 10000, currency: { name: "ARS" }, exchange_rate: 1 },
      { method: null, amount: 1000, currency: { name: "USD" }, exchange_rate: 1500 },
    ],
    items: [
      line(5, {
        quantity: 250,
        total_price: 0,
        price_at_order: 1000000,
        item: { base_unit: "GRAM" },
        modifiers: [
          { group_name: "Corte", option_name: "Fino", price_delta: 0 },
          { group_name: null, option_name: "Sin sal", price_delta: 0 },
        ],
      }),
      // A combo's component has no price of its own.
      line(6, { parent_item_id: 7, quantity: 2, name_at_order: "Empanada", price_at_order: null }),
      line(7, { name_at_order: "Combo", price_at_order: null }),
    ],
  }),
);

describe("tickets rebuilt from a stored order", () => {
  it("prices a line without a total from its unit price and unit, lists its options, and nests combo parts", () => {
    expect(orderTicketItems(order)).toEqual([
      {
        id: 5,
        quantity: 250,
        name: "Línea 5",
        total_amount: 250000,
        // An option whose group has no name prints alone.
        modifiers: ["Corte: Fino", "Sin sal"],
        components: [],
        note: null,
      },
      {
        id: 7,
        quantity: 1,
        name: "Combo",
        total_amount: 1000,
        modifiers: [],
        components: [{ quantity: 2, name: "Empanada" }],
        note: null,
      },
    ]);
  });

  it.each<[number[], number[]]>([
    [[7], [7]],
    [[], [5, 7]],
  ])("naming lines %j prints lines %j", (itemIds, printed) => {
    const items = orderTicketItems(order, itemIds);
    expect(items.map((item) => item.id)).toEqual(printed);
  });

  it("adds up what was tendered in pesos and gives the change", () => {
    const receipt = orderReceipt(order, []);
    expect(receipt).toMatchObject({
      id: 205,
      customer: { full_name: "Cliente final" },
      amount_tendered: 1510000,
      change: 10000,
      customer_note: undefined,
      operator: "Ana",
    });
    expect(receipt.payments?.[1]).toEqual({
      method: null,
      amount: 1000,
      currency: "USD",
      exchange_rate: 1500,
    });
  });

  it("sends an order from elsewhere as a delivery", () => {
    expect(orderKitchenTicket(order, [], true)).toMatchObject({
      id: 205,
      orderType: "DELIVERY",
      customerName: "Cliente final",
      generalNote: "",
      isReprint: true,
    });
  });
});

// Every text a job prints, in order: titles, texts and table cells.
const printedTexts = (job: PrintJobRequest) =>
  job.sections.flatMap((section) => {
    if ("Title" in section) return [section.Title.text];
    if ("Text" in section) return [section.Text.text];
    if ("Table" in section) return section.Table.body.flat().map((cell) => cell.text);
    return [];
  });

describe("an order in the forms it may come in prints whole", () => {
  const lean = (fields: Parameters<typeof records.orderDetail>[0]): OrderDetail =>
    asRead(
      records.orderDetail({
        id: 31,
        total_amount: 2500,
        paid_amount: 2500,
        items: [line(5, { total_price: 2500 })],
        ...fields,
      }),
    );
  const tickets = (read: OrderDetail) => {
    const items = orderTicketItems(read);
    return {
      receipt: printedTexts(buildReceiptJob(orderReceipt(read, items), "Caja")),
      kitchen: printedTexts(
        buildKitchenTicketJob(orderKitchenTicket(read, items, false), "Cocina"),
      ),
    };
  };

  it.each<[string, Parameters<typeof records.orderDetail>[0], string[], string[]]>([
    [
      "a pickup without a price and an order without a subtotal: no delivery cost anywhere",
      {
        subtotal_amount: null,
        deliveries: [{ logistic: { name: "PICKUP" }, price: null, address: null }],
      },
      ["Linea 5", "TOTAL:", "$ 25,00"],
      ["1x LINEA 5"],
    ],
    [
      "a business without a name: its receipt's title is Negocio",
      { business: { id: 1, name: null } },
      ["Negocio", "ORDEN #31"],
      ["ORDEN #31"],
    ],
    [
      "a number kept as text: printed as it came, never the id",
      { local_id: "P-17" },
      ["ORDEN #P-17", "ORDEN   : #P-17"],
      ["ORDEN #P-17"],
    ],
    [
      "a choice without its option's name prints its group; one with no name, nothing",
      {
        items: [
          line(5, {
            total_price: 2500,
            modifiers: [
              { group_name: "Extra", option_name: null, price_delta: 500 },
              { group_name: null, option_name: null, price_delta: 0 },
            ],
          }),
        ],
      },
      [" > Extra"],
      ["> EXTRA"],
    ],
    [
      "a line whose parent is 0 or none of the order's: a line of its own, with its amount",
      {
        items: [
          line(5, { total_price: 1500 }),
          line(6, { parent_item_id: 0, name_at_order: "Agua", total_price: 600 }),
          line(7, { parent_item_id: 99, name_at_order: "Pan", total_price: 400 }),
          line(8, { parent_item_id: 5, name_at_order: "Papas", price_at_order: null }),
        ],
      },
      ["Linea 5", "Agua", "$ 6,00", "Pan", "$ 4,00", "- 1x Papas"],
      ["1x LINEA 5", "  - 1x PAPAS", "1x AGUA", "1x PAN"],
    ],
  ])("%s", (_, fields, onReceipt, onKitchenTicket) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const { receipt, kitchen } = tickets(lean(fields));
    expect(receipt).toEqual(expect.arrayContaining(onReceipt));
    expect(kitchen).toEqual(expect.arrayContaining(onKitchenTicket));
    // Nothing prints empty where a name was missing, and nothing by the backend's id instead
    // of the order's own number.
    expect(receipt).not.toContain(" > ");
    expect(kitchen).not.toContain("> ");
  });
});
