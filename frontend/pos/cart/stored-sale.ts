// Reads the sale stored in the web view's local storage. What was stored may have been written
// by an older version or damaged on disk; a value the screen cannot work with must never reach
// it, or every start would end on the error screen. Each valid line is kept, each damaged one
// dropped, a damaged field falls back to its default, and the cashier is told what was dropped.
import { z } from "zod/mini";
import { orderNumberSchema } from "@/data/ids";
import { orderLinesSchema } from "@/data/orders/types";
import type { CheckoutAttempt, DecidedSale } from "../checkout/checkout-attempt";
import type { CompletedOrder } from "../checkout/completed-order";
import type { Cart, CartLine, PendingOrder, SaleAttempt } from "./types";

// A number, or the text of one: "2" is read as 2, never added to as text ("2" + 1 = "21").
const storedNumber = z.pipe(
  z.union([z.number(), z.string().check(z.regex(/^\s*-?\d+(\.\d+)?\s*$/))]),
  z.transform(Number),
);
const wholeCents = z.pipe(storedNumber, z.int());
const nullableId = z.nullable(z.number());

const modifierSchema = z.object({
  groupId: z.number(),
  groupName: z.string(),
  optionId: z.number(),
  optionName: z.string(),
  priceDelta: wholeCents,
  slotIndex: z._default(z.nullable(z.number()), null),
});

// The fields the cart works out prices and keys from; the rest of the record is kept as it is.
const itemSchema = z.looseObject({
  id: z.number(),
  name: z.string(),
  price: wholeCents,
  base_unit: z.optional(z.nullable(z.enum(["UNIT", "GRAM", "LITER", "METER"]))),
  allow_open_price: z.optional(z.nullable(z.boolean())),
  item_price_list: z.optional(
    z.nullable(z.array(z.looseObject({ price_list_id: z.number(), price_cents: wholeCents }))),
  ),
  is_global: z.optional(z.boolean()),
  is_new_local: z.optional(z.boolean()),
});

const lineSchema = z.object({
  item: itemSchema,
  quantity: z.pipe(storedNumber, z.number().check(z.positive())),
  selectedModifiers: z._default(z.array(modifierSchema), []),
  unitPrice: wholeCents,
  note: z.catch(z.optional(z.string()), undefined),
});

const adjustmentSchema = z.object({
  type: z.enum(["discount", "surcharge"]),
  method: z.enum(["percentage", "fixed"]),
  value: z.number().check(z.positive()),
});

const customPaymentSchema = z.object({
  method: z.enum(["CASH", "DEBIT_CARD", "CREDIT_CARD", "VIRTUAL_WALLET"]),
  currency_id: z.number(),
  amount: z.number(),
  exchange_rate: z.number(),
});

const paymentModeSchema = z.enum(["CASH", "VIRTUAL_WALLET", "CUSTOM"]);

const totalsSchema = z.object({
  subtotalAmount: z.number(),
  discountTotal: z.number(),
  surchargeTotal: z.number(),
  totalAmount: z.number(),
});

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

// The lines, each under its key; a line whose own key differs takes the map's.
const cartSchema = z.pipe(
  z.record(z.string(), z.unknown()),
  z.transform((entries): { cart: Cart; dropped: number } => {
    const cart: Cart = {};
    let dropped = 0;
    for (const [cartKey, value] of Object.entries(entries)) {
      const line = lineSchema.safeParse(value);
      if (line.success) cart[cartKey] = { ...line.data, cartKey } as CartLine;
      else dropped += 1;
    }
    return { cart, dropped };
  }),
);

// The lines of a sold or sent sale, which must be whole: one damaged line damages the list.
const wholeLines = z.array(z.extend(lineSchema, { cartKey: z.string() }));

const lineSummarySchema = z.object({
  name: z.string(),
  quantity: z.number(),
  unit: z.nullable(z.string()),
});

const paidWithSchema = z.object({
  method: z.nullable(z.string()),
  amount: z.number(),
  currency: z.string(),
});

// A difference stored before totals and payments were compared named lines only.
const saleCheckSchema = z.discriminatedUnion("kind", [
  z.object({ kind: z.literal("declared") }),
  z.object({ kind: z.literal("unread") }),
  z.object({ kind: z.literal("uncompared"), total: z.nullable(z.number()) }),
  z.object({ kind: z.literal("lines-unrecorded"), total: z.number() }),
  z.object({
    kind: z.literal("differs"),
    total: z.number(),
    extra: z.array(lineSummarySchema),
    sentTotal: z._default(z.nullable(z.number()), null),
    payments: z._default(
      z.nullable(z.object({ recorded: z.array(paidWithSchema), sent: z.array(paidWithSchema) })),
      null,
    ),
  }),
]);

// A sold order stored before sales could be sold unread or with a difference was read whole,
// with nothing handed on; one stored before orders were read back shows the sale's figures.
const completedOrderSchema = z.looseObject({
  id: z.nullable(z.number()),
  localId: z.nullable(orderNumberSchema),
  clientName: z.string(),
  customerNote: z.string(),
  total: z.number(),
  subtotal: z.number(),
  discount: z.number(),
  surcharge: z.number(),
  method: z.nullable(paymentModeSchema),
  amountTendered: z.nullable(z.number()),
  change: z.nullable(z.number()),
  paidAmount: z.number(),
  items: wholeLines,
  dbItems: z.nullable(
    z.array(z.looseObject({ id: z.number(), parent_item_id: z.optional(z.nullable(z.number())) })),
  ),
  payments: z.array(
    z.looseObject({ amount: z.number(), currency: z.string(), exchange_rate: z.number() }),
  ),
  // The order as the backend keeps it, read whole when it was read back.
  record: z._default(z.nullable(z.looseObject({ id: z.number() })), null),
  check: z._default(z.nullable(saleCheckSchema), null),
  nextSale: z._default(wholeLines, []),
});

// An attempt stored before attempts kept their payload and page counts from the reload, and one
// stored before they kept the carts their id went out with counts as sent with this cart alone.
const saleAttemptShape = {
  id: z.string().check(z.minLength(1)),
  payload: z._default(z.string(), ""),
  otherCarts: z._default(z.boolean(), false),
  // Stored before sales kept it: the payments an order added to gained can't be told.
  heldPaymentIds: z._default(z.nullable(z.array(z.number())), null),
};

const saleAttemptSchema = z.object(saleAttemptShape);

const checkoutAttemptSchema = z.object({
  ...saleAttemptShape,
  sentAt: z.number(),
  page: z._default(z.number(), 0),
  sale: z.looseObject({
    clientName: z.string(),
    customerNote: z.string(),
    totals: totalsSchema,
    tender: z.object({
      method: paymentModeSchema,
      customPayments: z.array(customPaymentSchema),
      tendered: z.number(),
    }),
    lines: wholeLines,
    // Stored before sales kept it: read as an order added to that held nothing before.
    heldItemIds: z._default(z.array(z.number()), []),
    // Stored before sales kept it: the payments an order added to gained can't be told.
    heldPaymentIds: z._default(z.nullable(z.array(z.number())), null),
  }),
});

const decidedSaleSchema = z.object({
  decision: z.enum(["recorded", "not_recorded"]),
  attempt: checkoutAttemptSchema,
});

// The order being added to, as stored: its lines are read again as the order's lines are, so a
// sale stored before a line carried its amount shows it too.
const editedOrderSchema = z.looseObject({ items: orderLinesSchema });

// The sale's fields other than its lines, paused orders and sold state, with their defaults.
const fieldSchemas = {
  clientName: [z.string(), ""],
  customerNote: [z.string(), ""],
  paymentMethod: [paymentModeSchema, "CASH"],
  selectedPriceListId: [nullableId, null],
  customPayments: [z.array(customPaymentSchema), []],
  adjustment: [z.nullable(adjustmentSchema), null],
  selectedTableId: [nullableId, null],
  selectedTableDiners: [nullableId, null],
  editingOrderId: [nullableId, null],
  editingOrderLocalId: [z.nullable(orderNumberSchema), null],
  editingOrderPreviousData: [z.nullable(editedOrderSchema), null],
} as const;

const DAMAGED = "Se descartaron datos dañados del carrito guardado.";

export interface StoredSale {
  // Only the fields that were stored; the store's defaults fill the others.
  state: Record<string, unknown>;
  // What the cashier is told about the damage, or null when there was none.
  notice: string | null;
}

export function readStoredSale(stored: unknown): StoredSale {
  const source = isRecord(stored) ? stored : {};
  let droppedLines = 0;
  let damaged = !isRecord(stored) && stored !== undefined;
  const state: Record<string, unknown> = {};

  // A field that is there but unreadable falls back to its default and counts as damage.
  const take = <T>(name: string, schema: z.ZodMiniType<T>, fallback: T): T | undefined => {
    if (!(name in source) || source[name] === undefined) return undefined;
    const read = schema.safeParse(source[name]);
    if (read.success) return read.data;
    damaged = true;
    return fallback;
  };

  for (const [name, [schema, fallback]] of Object.entries(fieldSchemas)) {
    const value = take(name, schema as z.ZodMiniType<unknown>, fallback);
    if (value !== undefined) state[name] = value;
  }

  const cart = take("cart", cartSchema, { cart: {}, dropped: 0 });
  if (cart) {
    state.cart = cart.cart;
    droppedLines += cart.dropped;
  }

  const pendingOrders = take("pendingOrders", z.array(z.unknown()), []);
  if (pendingOrders) {
    state.pendingOrders = pendingOrders.flatMap((value): PendingOrder[] => {
      const order = isRecord(value) ? value : {};
      const id = z.string().safeParse(order.id);
      const lines = cartSchema.safeParse(order.cart);
      if (!id.success || !lines.success) {
        damaged = true;
        return [];
      }
      droppedLines += lines.data.dropped;
      if (Object.keys(lines.data.cart).length === 0) return [];
      const text = (value: unknown) => z.catch(z.string(), "").parse(value);
      return [
        {
          id: id.data,
          clientName: text(order.clientName),
          customerNote: text(order.customerNote),
          cart: lines.data.cart,
          adjustment: z.catch(z.nullable(adjustmentSchema), null).parse(order.adjustment ?? null),
          timestamp: text(order.timestamp),
          saleAttempt: z
            .catch(z.nullable(saleAttemptSchema), null)
            .parse(order.saleAttempt ?? null),
        },
      ];
    });
  }

  // Each decided charge is looked up on its own: a damaged one is dropped, never the others.
  const decidedSales = take("decidedSales", z.array(z.unknown()), []);
  if (decidedSales) {
    state.decidedSales = decidedSales.flatMap((value): DecidedSale[] => {
      const read = decidedSaleSchema.safeParse(value);
      if (read.success) return [read.data as unknown as DecidedSale];
      console.error("Se descartó un cobro decidido guardado que no se pudo leer:", value);
      damaged = true;
      return [];
    });
  }

  // A sold or sent sale that cannot be read can neither be shown nor looked up: its cart must
  // not be charged again, so the whole sale goes; the paused orders and the decided charges
  // stay.
  const completedOrder = take("completedOrder", z.nullable(completedOrderSchema), undefined);
  const checkoutAttempt = take("checkoutAttempt", z.nullable(checkoutAttemptSchema), undefined);
  const saleAttempt = take("saleAttempt", z.nullable(saleAttemptSchema), undefined);
  // Stored before a sale kept one id: its sends, the last of which the sale goes on with.
  const cartAttempts = take("cartAttempts", z.array(saleAttemptSchema), undefined);
  const soldOrSent = (name: string) => name in source && source[name] !== null;
  const unreadable =
    (soldOrSent("completedOrder") && !completedOrder) ||
    (soldOrSent("checkoutAttempt") && !checkoutAttempt) ||
    (soldOrSent("saleAttempt") && !saleAttempt) ||
    (soldOrSent("cartAttempts") && !cartAttempts);
  if (unreadable) {
    const { pendingOrders, decidedSales: decided } = state;
    return {
      state: {
        ...(pendingOrders === undefined ? {} : { pendingOrders }),
        ...(decided === undefined ? {} : { decidedSales: decided }),
      },
      notice: DAMAGED,
    };
  }
  if (completedOrder !== undefined) {
    state.completedOrder = completedOrder as unknown as CompletedOrder;
  }
  if (checkoutAttempt !== undefined) {
    state.checkoutAttempt = checkoutAttempt as unknown as CheckoutAttempt;
  }
  // A sale stored before it kept its one id goes on with its last send's.
  const lastSend = cartAttempts?.at(-1) ?? checkoutAttempt;
  if (saleAttempt !== undefined) {
    state.saleAttempt = saleAttempt satisfies SaleAttempt | null;
  } else if (lastSend) {
    state.saleAttempt = {
      id: lastSend.id,
      payload: lastSend.payload,
      otherCarts: cartAttempts?.some((send) => send.payload !== lastSend.payload) ?? false,
      heldPaymentIds: lastSend.heldPaymentIds,
    } satisfies SaleAttempt;
  }

  let notice: string | null = null;
  if (droppedLines > 0) {
    notice =
      droppedLines === 1
        ? "Se descartó 1 artículo dañado del carrito guardado."
        : `Se descartaron ${String(droppedLines)} artículos dañados del carrito guardado.`;
  } else if (damaged) {
    notice = DAMAGED;
  }
  return { state, notice };
}
