// The sold state of a sale, from what says it is recorded: the answer of one of its sends, an
// order found by its attempt id, or the cashier's word. An order found is read back and set
// against the sale: its lines, its total and its payments. A sale whose id went out with more
// than one cart may have been recorded as an earlier one; what the order lacks of the cart then
// starts the next sale, so nothing is dropped without a word, and what was recorded is what the
// success screen shows and prints.
import type { SupportedCurrency } from "@/data/domain";
import {
  isSaleLine,
  type DispatchOrderResult,
  type FoundCheckoutOrder,
  type OrderDetail,
  type OrderDetailItem,
  type OrderPayment,
} from "@/data/orders/types";
import type { CartLine } from "../cart/types";
import type { SentSale } from "./checkout-attempt";
import {
  addedPayments,
  asAdded,
  type CompletedOrder,
  completedOrderOf,
  type LineSummary,
  type PaidWith,
  recordedPayments,
  type SaleCheck,
  sentPayments,
} from "./completed-order";

// An order found by a sale's attempt id. For a sale that added to an order, the payments the
// order gained since the sale was sent are the sale's (null when they could not be told, for a
// sale sent before it kept the order's payments); none for a sale that made its own order.
export interface FoundSale extends FoundCheckoutOrder {
  addedPayments: OrderPayment[] | null;
}

// Whether the sale adds to an order already there, whose own figures are more than the sale.
export const addsToOrder = (sent: SentSale) =>
  sent.heldPaymentIds !== null || sent.heldItemIds.length > 0;

export type Recording =
  // The answer of a send: the order it recorded is the sale that send carried.
  | { by: "answer"; result: DispatchOrderResult; sent: SentSale }
  // An order found by the attempt id of the sale as the cart has it.
  | { by: "look-up"; found: FoundSale; sent: SentSale; otherCarts: boolean }
  // The cashier's decision that the sale as sent was recorded.
  | { by: "cashier"; sent: SentSale };

// A line as it is recorded, the same from a cart line and from an order's line: the name it is
// sold under, its chosen options by group and option name, and its unit price. Not the item id:
// an item the backend makes at the sale (a global or new local one) has none in the cart.
interface ComparableLine extends LineSummary {
  options: string[];
  unitPrice: number;
}

const optionOf = (group: string | null, option: string | null) =>
  JSON.stringify([group ?? "", option]);

function ofCartLine(line: CartLine): ComparableLine {
  return {
    name: line.item.name,
    quantity: line.quantity,
    unit: line.item.base_unit ?? null,
    options: line.selectedModifiers.map((choice) => optionOf(choice.groupName, choice.optionName)),
    unitPrice: line.unitPrice,
  };
}

// The sale's lines of an order as it records them: its combos' components are part of their
// line. A line kept with its amount but not its price is priced by its amount for its
// quantity. Null when a line records no quantity or no name, or a choice no option's name: what
// the order holds can't then be told, and the fallbacks it is shown with (1, "Producto", the
// group alone) are no record of a sale.
function ofOrderLines(items: OrderDetailItem[]): ComparableLine[] | null {
  const lines: ComparableLine[] = [];
  for (const item of items.filter(isSaleLine)) {
    const { quantity, name } = item.recorded;
    if (quantity === null || name === null) return null;
    if (item.modifiers.some((choice) => choice.option_name === null)) return null;
    lines.push({
      name,
      quantity,
      unit: item.item?.base_unit ?? null,
      options: item.modifiers.map((choice) => optionOf(choice.group_name, choice.option_name)),
      unitPrice: item.price_at_order ?? Math.round(item.amount / quantity),
    });
  }
  return lines;
}

const identity = (line: ComparableLine) =>
  JSON.stringify([line.name, [...line.options].sort(), line.unitPrice]);

interface LinesDifference {
  // The cart's lines, each with the quantity the order lacks of it.
  lacking: CartLine[];
  // What the order has beyond the cart.
  extra: LineSummary[];
}

// The cart set against the lines an order recorded; null when they are the same.
function linesDifference(
  cart: CartLine[],
  recorded: readonly ComparableLine[],
): LinesDifference | null {
  const left = new Map<string, ComparableLine>();
  for (const line of recorded) {
    const key = identity(line);
    const held = left.get(key);
    left.set(key, { ...line, quantity: (held?.quantity ?? 0) + line.quantity });
  }
  const lacking: CartLine[] = [];
  for (const line of cart) {
    const key = identity(ofCartLine(line));
    const held = left.get(key);
    const taken = Math.min(held?.quantity ?? 0, line.quantity);
    if (held) left.set(key, { ...held, quantity: held.quantity - taken });
    if (line.quantity > taken) lacking.push({ ...line, quantity: line.quantity - taken });
  }
  const extra = [...left.values()]
    .filter((line) => line.quantity > 0)
    .map(({ name, quantity, unit }) => ({ name, quantity, unit }));
  return lacking.length === 0 && extra.length === 0 ? null : { lacking, extra };
}

const paymentsKey = (payments: PaidWith[]) =>
  JSON.stringify(
    payments.map((payment) => [payment.method, payment.amount, payment.currency]).sort(),
  );

// The lines of the order that this sale recorded: all of them, but for those an order added to
// held before.
export function saleLinesOf(record: OrderDetail, sent: Pick<SentSale, "heldItemIds">) {
  return record.items.filter((item) => !sent.heldItemIds.includes(item.id));
}

export interface RecordComparison {
  check: Extract<SaleCheck, { kind: "differs" | "lines-unrecorded" }> | null;
  // The cart's lines the order lacks.
  lacking: CartLine[];
}

// An order read whole set against the sale sent and the cart it is sold from. Its lines are
// compared when the id went out with other carts (else the order holds this cart's only send);
// its total and payments always. An order added to holds more than the sale: its lines are
// those it gained, its payments those it gained since the send (`added`), and its total is
// the whole order's, never compared. Lines the order keeps without a quantity or a name can't
// show what it lacks: the whole cart is then the cashier's to check.
export function compareWithRecord(
  sent: SentSale,
  cart: CartLine[],
  record: OrderDetail,
  otherCarts: boolean,
  added: readonly OrderPayment[] | null = null,
): RecordComparison {
  const saleLines = saleLinesOf(record, sent);
  const recordedLines = otherCarts ? ofOrderLines(saleLines) : [];
  if (recordedLines === null) {
    return { check: { kind: "lines-unrecorded", total: record.total_amount }, lacking: cart };
  }
  const lines = otherCarts ? linesDifference(cart, recordedLines) : null;
  const addedTo = addsToOrder(sent);
  const sentTotal =
    !addedTo && record.total_amount !== sent.totals.totalAmount ? sent.totals.totalAmount : null;
  const recorded = addedTo ? added && addedPayments(added) : recordedPayments(record);
  const expected = sentPayments(sent);
  const payments =
    recorded && paymentsKey(recorded) !== paymentsKey(expected)
      ? { recorded, sent: expected }
      : null;
  if (!lines && sentTotal === null && !payments) return { check: null, lacking: [] };
  // What the order holds of an order added to: the lines it gained, at their amounts.
  const addedAmount = saleLines.filter(isSaleLine).reduce((sum, line) => sum + line.amount, 0);
  let total = record.total_amount;
  if (addedTo) total = lines ? addedAmount : sent.totals.totalAmount;
  return {
    check: { kind: "differs", total, extra: lines?.extra ?? [], sentTotal, payments },
    lacking: lines?.lacking ?? [],
  };
}

const NOT_READ = { orderId: null, localId: null, items: null };

// The sold state of the sale whose cart holds `cart` now.
export function soldSale(
  recording: Recording,
  cart: CartLine[],
  currencies: SupportedCurrency[],
): CompletedOrder {
  const { sent } = recording;
  if (recording.by === "cashier") {
    return completedOrderOf({ ...sent, result: NOT_READ, currencies }, { kind: "declared" });
  }
  if (recording.by === "answer") {
    const { result } = recording;
    const difference = linesDifference(cart, sent.lines.map(ofCartLine));
    if (!difference) return completedOrderOf({ ...sent, result, currencies });
    return completedOrderOf(
      { ...sent, result, currencies },
      {
        kind: "differs",
        total: sent.totals.totalAmount,
        extra: difference.extra,
        sentTotal: null,
        payments: null,
      },
      difference.lacking,
    );
  }
  const { found, otherCarts } = recording;
  const { detail } = found;
  if (!detail) {
    const result = { ...NOT_READ, orderId: found.orderId, localId: found.localId };
    // Sent with this cart alone, the order holds this sale; else which cart it holds is not
    // known, and the whole cart stays for the cashier to check against the order.
    return otherCarts
      ? completedOrderOf(
          { ...sent, result, currencies },
          { kind: "uncompared", total: found.total },
          cart,
        )
      : completedOrderOf({ ...sent, result, currencies }, { kind: "unread" });
  }
  const result = {
    orderId: found.orderId,
    localId: detail.local_id ?? found.localId,
    items: saleLinesOf(detail, sent),
  };
  const { check, lacking } = compareWithRecord(sent, cart, detail, otherCarts, found.addedPayments);
  if (!addsToOrder(sent)) {
    return completedOrderOf({ ...sent, result, currencies }, check, lacking, detail);
  }
  // An order added to holds more than this sale: the sale's own figures are shown, paid as the
  // order's payments since the send say.
  const order = completedOrderOf({ ...sent, result, currencies }, check, lacking);
  return found.addedPayments ? asAdded(order, found.addedPayments) : order;
}
