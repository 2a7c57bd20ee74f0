import { describe, expect, it } from "vitest";
import type { OrderDetail, OrderPayment } from "@/data/orders/types";
import { asRead, records } from "@/test/backend-records";
import { addQuantity } from "../cart/lines";
import type { CartItem, CartLine, SelectedModifier } from "../cart/types";
import type { SentSale } from "./checkout-attempt";
import { isPrintable, type Tender } from "./completed-order";
import { type FoundSale, type Recording, soldSale } from "./recorded-order";
import { declaredSaleText, figureTexts, lackingText, withReason } from "./sale-differences";

const soda: CartItem = { id: 1, name: "Coca-Cola 500 ml", price: 150_000 };
const water: CartItem = { id: 2, name: "Agua Mineral 500 ml", price: 240_000 };
const cheese: CartItem = { id: 4, name: "Queso Cremoso", price: 1_000_000, base_unit: "GRAM" };
// A product the backend makes at the sale: its id in the order is not the cart's.
const fromCatalog: CartItem = { id: -7, name: "Alfajor", price: 90_000, is_global: true };
const ham: SelectedModifier = {
  groupId: 3,
  groupName: "Relleno",
  optionId: 9,
  optionName: "Jamón",
  priceDelta: 0,
  slotIndex: null,
};

const linesOf = (...entries: [CartItem, number, SelectedModifier[]?][]): CartLine[] =>
  Object.values(
    entries.reduce(
      (cart, [item, quantity, modifiers = []]) =>
        addQuantity(cart, item, quantity, modifiers, null),
      {},
    ),
  );

const WALLET: Tender = { method: "VIRTUAL_WALLET", customPayments: [], tendered: 0 };

const saleOf = (lines: CartLine[], tender = WALLET, discount = 0): SentSale => {
  const subtotal = lines.reduce((sum, line) => sum + line.unitPrice * line.quantity, 0);
  return {
    clientName: "",
    customerNote: "",
    totals: {
      subtotalAmount: subtotal,
      discountTotal: discount,
      surchargeTotal: 0,
      totalAmount: subtotal - discount,
    },
    tender,
    lines,
    heldItemIds: [],
    heldPaymentIds: null,
  };
};

// A line's item, quantity, options by group and option name, and what the record leaves out of
// it (its quantity or its name, sent as null or not at all).
type RecordedLine = [CartItem, number, [string, string][]?, object?];

// The order as `get_order_by_id` gives it: its lines (ids from 100, options by group and
// option name), its total and its payments in pesos.
function recordOf(
  lines: RecordedLine[],
  payments: [string, number][],
  total = payments.reduce((sum, [, amount]) => sum + amount, 0),
): OrderDetail {
  return asRead(
    records.orderDetail({
      id: 11,
      local_id: 42,
      total_amount: total,
      paid_amount: Math.min(
        total,
        payments.reduce((sum, [, amount]) => sum + amount, 0),
      ),
      payments: payments.map(([method, amount]) => ({
        method: { name: method },
        amount,
        currency: { name: "ARS" },
        exchange_rate: 1,
      })),
      items: lines.map(([item, quantity, options = [], unrecorded = {}], index) => ({
        id: 100 + index,
        parent_item_id: null,
        quantity,
        name_at_order: item.name,
        price_at_order: item.price,
        item: { base_unit: item.base_unit ?? "UNIT" },
        modifiers: options.map(([group_name, option_name]) => ({
          group_name,
          option_name,
          price_delta: 0,
        })),
        ...unrecorded,
      })),
    }),
  );
}

const found = (detail: OrderDetail | null): FoundSale => ({
  orderId: 11,
  localId: detail ? 42 : null,
  total: detail?.total_amount ?? null,
  paid: detail?.paid_amount ?? null,
  detail,
  addedPayments: null,
});

const lookUp = (detail: OrderDetail | null, sent: SentSale, otherCarts = true): Recording => ({
  by: "look-up",
  found: found(detail),
  sent,
  otherCarts,
});

// A sale that added to an order holding the water (line 100) and one payment (id 1).
const addedTo = (sent: SentSale): SentSale => ({
  ...sent,
  heldItemIds: [100],
  heldPaymentIds: [1],
});
const orderPayment = (id: number, method: string, amount: number): OrderPayment => ({
  id,
  amount,
  created_at: null,
  exchange_rate: 1,
  currency: { name: "ARS" },
  method: { name: method },
});
// The order added to, found with the payments it gained since the sale was sent.
const lookUpAdded = (sent: SentSale, gained: OrderPayment[]): Recording => ({
  by: "look-up",
  found: {
    ...found(
      recordOf(
        [
          [water, 1],
          [soda, 1],
        ],
        [
          ["CASH", 240_000],
          [gained[0]?.method?.name ?? "CASH", gained[0]?.amount ?? 0],
        ],
      ),
    ),
    addedPayments: gained,
  },
  sent,
  otherCarts: true,
});
const IN_CASH: Tender = { method: "CASH", customPayments: [], tendered: 200_000 };

const sodaAndWater = linesOf([soda, 1], [water, 1]);
const oneSoda = linesOf([soda, 1]);
const wallet = (amount: number) => ({ method: "VIRTUAL_WALLET", amount, currency: "ARS" });
const cash = (amount: number) => ({ method: "CASH", amount, currency: "ARS" });

describe("the sold state of a sale, set against the order recorded", () => {
  it.each<[string, Recording, CartLine[], object, string[], boolean]>([
    [
      "found by a sale sent with this cart alone: its own lines, never compared",
      lookUp(
        recordOf([[{ ...fromCatalog, id: 55 }, 1]], [["VIRTUAL_WALLET", 90_000]]),
        saleOf(linesOf([fromCatalog, 1])),
        false,
      ),
      linesOf([fromCatalog, 1]),
      { id: 11, localId: 42, check: null, method: "VIRTUAL_WALLET", total: 90_000 },
      [],
      true,
    ],
    [
      "found the same as a changed cart: the sale",
      lookUp(
        recordOf(
          [
            [soda, 1],
            [water, 1],
          ],
          [["VIRTUAL_WALLET", 390_000]],
        ),
        saleOf(sodaAndWater),
      ),
      sodaAndWater,
      { check: null },
      [],
      true,
    ],
    [
      "an earlier send won without the water: its figures shown, the water starts the next sale",
      lookUp(recordOf([[soda, 1]], [["VIRTUAL_WALLET", 150_000]]), saleOf(sodaAndWater)),
      sodaAndWater,
      {
        total: 150_000,
        paidAmount: 150_000,
        check: {
          kind: "differs",
          total: 150_000,
          extra: [],
          sentTotal: 390_000,
          payments: { recorded: [wallet(150_000)], sent: [wallet(390_000)] },
        },
      },
      ["Agua Mineral 500 ml×1"],
      true,
    ],
    [
      "an earlier send with more sodas and a line since removed: the extra named",
      lookUp(
        recordOf(
          [
            [soda, 3],
            [cheese, 250],
          ],
          [["VIRTUAL_WALLET", 700_000]],
        ),
        saleOf(oneSoda),
      ),
      oneSoda,
      {
        check: {
          kind: "differs",
          extra: [
            { name: "Coca-Cola 500 ml", quantity: 2, unit: "UNIT" },
            { name: "Queso Cremoso", quantity: 250, unit: "GRAM" },
          ],
        },
      },
      [],
      true,
    ],
    [
      "the same product with another option of the group: lacking and extra",
      lookUp(
        recordOf([[soda, 2, [["Relleno", "Queso"]]]], [["VIRTUAL_WALLET", 300_000]]),
        saleOf(linesOf([soda, 2, [ham]])),
      ),
      linesOf([soda, 2, [ham]]),
      {
        check: {
          kind: "differs",
          extra: [{ name: "Coca-Cola 500 ml", quantity: 2, unit: "UNIT" }],
          sentTotal: null,
          payments: null,
        },
      },
      ["Coca-Cola 500 ml×2"],
      true,
    ],
    [
      "the same option by group and option name: the sale",
      lookUp(
        recordOf([[soda, 2, [["Relleno", "Jamón"]]]], [["VIRTUAL_WALLET", 300_000]]),
        saleOf(linesOf([soda, 2, [ham]])),
      ),
      linesOf([soda, 2, [ham]]),
      { check: null },
      [],
      true,
    ],
    [
      "recorded with the wallet, charged again in cash: the wallet shown, no change",
      lookUp(
        recordOf([[soda, 1]], [["VIRTUAL_WALLET", 150_000]]),
        saleOf(oneSoda, { method: "CASH", customPayments: [], tendered: 200_000 }),
      ),
      oneSoda,
      {
        method: "VIRTUAL_WALLET",
        total: 150_000,
        amountTendered: null,
        change: null,
        record: { payments: [expect.objectContaining({ amount: 150_000 })] },
        check: {
          kind: "differs",
          sentTotal: null,
          payments: { recorded: [wallet(150_000)], sent: [cash(150_000)] },
        },
      },
      [],
      true,
    ],
    [
      "a paused sale resumed in cash, its only send recorded with the wallet: the wallet",
      lookUp(
        recordOf([[soda, 1]], [["VIRTUAL_WALLET", 150_000]]),
        saleOf(oneSoda, { method: "CASH", customPayments: [], tendered: 150_000 }),
        false,
      ),
      oneSoda,
      { method: "VIRTUAL_WALLET", amountTendered: null, check: { kind: "differs" } },
      [],
      true,
    ],
    [
      "a discount the order does not have: the order's total",
      lookUp(recordOf([[soda, 1]], [["VIRTUAL_WALLET", 150_000]]), saleOf(oneSoda, WALLET, 15_000)),
      oneSoda,
      { total: 150_000, check: { kind: "differs", sentTotal: 135_000 } },
      [],
      true,
    ],
    [
      "a cash sale recorded as sent: the cash handed over and the change",
      lookUp(
        recordOf([[soda, 1]], [["CASH", 150_000]]),
        saleOf(oneSoda, { method: "CASH", customPayments: [], tendered: 200_000 }),
      ),
      oneSoda,
      { method: "CASH", amountTendered: 200_000, change: 50_000, check: null },
      [],
      true,
    ],
    [
      "an order recorded without payments: none named, the balance due",
      lookUp(recordOf([[soda, 1]], [], 150_000), saleOf(oneSoda)),
      oneSoda,
      { method: null, paidAmount: 0, check: { kind: "differs", sentTotal: null } },
      [],
      true,
    ],
    [
      "an order added to: only the lines this sale added count, with the sale's own figures",
      lookUp(
        recordOf(
          [
            [water, 1],
            [soda, 1],
          ],
          [["CASH", 240_000]],
        ),
        { ...saleOf(oneSoda), heldItemIds: [100] },
      ),
      oneSoda,
      {
        check: null,
        record: null,
        total: 150_000,
        method: "VIRTUAL_WALLET",
        dbItems: [{ id: 101 }],
      },
      [],
      true,
    ],
    [
      "a line kept without its quantity: what the order lacks can't be told, the cart kept, the order's figures shown",
      lookUp(
        recordOf([[soda, 1, [], { quantity: null }]], [["VIRTUAL_WALLET", 150_000]]),
        saleOf(sodaAndWater),
      ),
      sodaAndWater,
      {
        total: 150_000,
        method: "VIRTUAL_WALLET",
        check: { kind: "lines-unrecorded", total: 150_000 },
      },
      ["Coca-Cola 500 ml×1", "Agua Mineral 500 ml×1"],
      true,
    ],
    [
      "a choice kept without its option's name: what the order lacks can't be told, the cart kept",
      lookUp(
        recordOf(
          [
            [
              soda,
              1,
              [],
              { modifiers: [{ group_name: "Hielo", option_name: null, price_delta: 0 }] },
            ],
          ],
          [["VIRTUAL_WALLET", 150_000]],
        ),
        saleOf(sodaAndWater),
      ),
      sodaAndWater,
      { check: { kind: "lines-unrecorded", total: 150_000 } },
      ["Coca-Cola 500 ml×1", "Agua Mineral 500 ml×1"],
      true,
    ],
    [
      "a line kept without a name, a cart line named as the fallback: never taken for it",
      lookUp(
        recordOf(
          [[{ ...soda, name: "Producto" }, 1, [], { name_at_order: undefined }]],
          [["VIRTUAL_WALLET", 150_000]],
        ),
        saleOf(linesOf([{ ...soda, name: "Producto" }, 1])),
      ),
      linesOf([{ ...soda, name: "Producto" }, 1]),
      { check: { kind: "lines-unrecorded" } },
      ["Producto×1"],
      true,
    ],
    [
      "a line kept without its name, sent with this cart alone: the sale, nothing compared",
      lookUp(
        recordOf([[soda, 1, [], { name_at_order: "  " }]], [["VIRTUAL_WALLET", 150_000]]),
        saleOf(oneSoda),
        false,
      ),
      oneSoda,
      { check: null },
      [],
      true,
    ],
    [
      "an order added to, recorded with the wallet, charged again in cash: the payment it gained shown, no change, its tickets from the order history",
      lookUpAdded(addedTo(saleOf(oneSoda, IN_CASH)), [orderPayment(2, "virtual_wallet", 150_000)]),
      oneSoda,
      {
        record: null,
        total: 150_000,
        paidAmount: 150_000,
        method: "VIRTUAL_WALLET",
        amountTendered: null,
        change: null,
        payments: [
          { method: "virtual_wallet", amount: 150_000, currency: "ARS", exchange_rate: 1 },
        ],
        check: {
          kind: "differs",
          total: 150_000,
          extra: [],
          sentTotal: null,
          payments: { recorded: [wallet(150_000)], sent: [cash(150_000)] },
        },
      },
      [],
      false,
    ],
    [
      "an order added to, the payment it gained as sent: the sale, with the cash handed over",
      lookUpAdded(addedTo(saleOf(oneSoda, IN_CASH)), [orderPayment(2, "CASH", 150_000)]),
      oneSoda,
      {
        check: null,
        method: "CASH",
        amountTendered: 200_000,
        change: 50_000,
        dbItems: [{ id: 101 }],
      },
      [],
      true,
    ],
    [
      "an order added to that gained nothing: recorded without a payment",
      lookUpAdded(addedTo(saleOf(oneSoda)), []),
      oneSoda,
      {
        method: null,
        paidAmount: 0,
        check: { kind: "differs", payments: { recorded: [], sent: [wallet(150_000)] } },
      },
      [],
      false,
    ],
    [
      "unreadable, sent with this cart alone: this sale, not printed",
      lookUp(null, saleOf(sodaAndWater), false),
      sodaAndWater,
      { id: 11, localId: null, dbItems: null, check: { kind: "unread" }, total: 390_000 },
      [],
      false,
    ],
    [
      "unreadable, sent with other carts: not compared, the whole cart kept",
      lookUp(null, saleOf(sodaAndWater)),
      sodaAndWater,
      { check: { kind: "uncompared", total: null } },
      ["Coca-Cola 500 ml×1", "Agua Mineral 500 ml×1"],
      false,
    ],
    [
      "the answer of the first send, come after the cart got the water",
      {
        by: "answer",
        result: { orderId: 11, localId: 42, items: [{ id: 100 }] },
        sent: saleOf(oneSoda),
      },
      sodaAndWater,
      { id: 11, check: { kind: "differs", total: 150_000, extra: [] } },
      ["Agua Mineral 500 ml×1"],
      false,
    ],
    [
      "the cashier's word: sold, nothing read",
      { by: "cashier", sent: saleOf(sodaAndWater) },
      sodaAndWater,
      { id: null, localId: null, dbItems: null, check: { kind: "declared" }, total: 390_000 },
      [],
      false,
    ],
  ])("%s", (_, recording, cart, expected, nextSale, printable) => {
    const order = soldSale(recording, cart, []);
    expect(order).toMatchObject(expected);
    expect(order.nextSale.map((line) => `${line.item.name}×${String(line.quantity)}`)).toEqual(
      nextSale,
    );
    expect(isPrintable(order)).toBe(printable);
  });
});

describe("what the cashier is told of an order that is not the sale", () => {
  const differs = (
    fields: Partial<{
      total: number;
      sentTotal: number | null;
      payments: object | null;
      extra: object[];
    }>,
  ) =>
    ({
      kind: "differs",
      total: 150_000,
      extra: [],
      sentTotal: null,
      payments: null,
      ...fields,
    }) as Parameters<typeof figureTexts>[0];
  const sodaLine = { name: "Coca-Cola 500 ml", quantity: 1, unit: "UNIT" };
  const cheeseLine = { name: "Queso Cremoso", quantity: 250, unit: "GRAM" };

  it.each<[string, string[], string[]]>([
    [
      "another method, the same amount",
      figureTexts(differs({ payments: { recorded: [wallet(150_000)], sent: [cash(150_000)] } })),
      ["Quedó registrada con Billetera Virtual por $1.500; el carrito decía Efectivo."],
    ],
    [
      "the same method, another total",
      figureTexts(
        differs({
          sentTotal: 135_000,
          payments: { recorded: [wallet(150_000)], sent: [wallet(135_000)] },
        }),
      ),
      ["El carrito decía $1.350."],
    ],
    [
      "the same total, a payment of part of it",
      figureTexts(differs({ payments: { recorded: [wallet(100_000)], sent: [wallet(150_000)] } })),
      [
        "Quedó registrada con Billetera Virtual por $1.000; el carrito decía Billetera Virtual por $1.500.",
      ],
    ],
    [
      "another total and another method",
      figureTexts(
        differs({
          sentTotal: 135_000,
          payments: { recorded: [wallet(150_000)], sent: [cash(135_000)] },
        }),
      ),
      [
        "El carrito decía $1.350.",
        "Quedó registrada con Billetera Virtual por $1.500; el carrito decía Efectivo.",
      ],
    ],
    [
      "a split payment against none recorded",
      figureTexts(
        differs({
          payments: {
            recorded: [],
            sent: [cash(50_000), { method: "DEBIT_CARD", amount: 100_000, currency: "ARS" }],
          },
        }),
      ),
      ["Quedó registrada sin pagos; el carrito decía Efectivo y DEBIT_CARD."],
    ],
    [
      "lines that differ: the total follows from them, only another method is named",
      [
        ...figureTexts(
          differs({
            sentTotal: 390_000,
            payments: { recorded: [wallet(150_000)], sent: [wallet(390_000)] },
          }),
          { linesDiffer: true },
        ),
        ...figureTexts(
          differs({
            sentTotal: 390_000,
            payments: { recorded: [wallet(150_000)], sent: [cash(390_000)] },
          }),
          { linesDiffer: true },
        ),
      ],
      ["Quedó registrada con Billetera Virtual por $1.500; el carrito decía Efectivo."],
    ],
    ["one line lacking", [lackingText([sodaLine])], ["Le falta: Coca-Cola 500 ml (1 un.)."]],
    [
      "two lines lacking",
      [lackingText([sodaLine, cheeseLine])],
      ["Le faltan: Coca-Cola 500 ml (1 un.), Queso Cremoso (250 Gramos)."],
    ],
    [
      "a sale taken for recorded, a line not recorded",
      [
        declaredSaleText("Orden #1007", differs({ total: 170_000, sentTotal: 320_000 }), [
          sodaLine,
        ]),
      ],
      [
        "La venta que diste por registrada quedó como Orden #1007 por $1.700: falta Coca-Cola 500 ml.",
      ],
    ],
    [
      "a sale taken for recorded, only its total otherwise: the total said once",
      [
        declaredSaleText(
          "Orden #1007",
          differs({
            total: 170_000,
            sentTotal: 320_000,
            payments: { recorded: [wallet(170_000)], sent: [wallet(320_000)] },
          }),
          [],
        ),
      ],
      [
        "La venta que diste por registrada quedó como Orden #1007 por $1.700. El carrito decía $3.200.",
      ],
    ],
    [
      "a sale taken for recorded, a line of the order without its quantity",
      [declaredSaleText("Orden #1007", { kind: "lines-unrecorded", total: 170_000 }, [])],
      [
        "La venta que diste por registrada quedó como Orden #1007 por $1.700, pero una línea de la orden no registra su cantidad o su nombre: no se puede saber si falta algo. Revisala en Historial de Órdenes.",
      ],
    ],
    [
      "a sale taken for recorded, its lines alike, another method",
      [
        declaredSaleText(
          "Orden #7",
          differs({ payments: { recorded: [wallet(150_000)], sent: [cash(150_000)] } }),
          [],
        ),
      ],
      [
        "La venta que diste por registrada quedó como Orden #7 por $1.500. Quedó registrada con Billetera Virtual por $1.500; el carrito decía Efectivo.",
      ],
    ],
    [
      "a reason that ends in a stop, and one that does not",
      [
        withReason("El servidor rechazó la consulta", "Caja cerrada."),
        withReason("Falló", "db down"),
      ],
      ["El servidor rechazó la consulta: Caja cerrada.", "Falló: db down."],
    ],
  ])("%s", (_, texts, expected) => {
    expect(texts).toEqual(expected);
  });
});
