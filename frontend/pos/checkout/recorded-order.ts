// The sold state of a sale, from what says it is recorded: the answer of one of its sends, an
// order found by its attempt id, or the cashier's word. A sale whose id went out with more than
// one cart may have been recorded as an earlier one; the order is then set against the cart, and
// what it lacks starts the next sale, so nothing is dropped without a word.
import type { SupportedCurrency } from "@/data/domain";
import type {
  DispatchOrderResult,
  FoundCheckoutOrder,
  RecordedOrderItem,
} from "@/data/orders/types";
import type { CartLine } from "../cart/types";
import type { SentSale } from "./checkout-attempt";
import { type CompletedOrder, completedOrderOf, type LineSummary } from "./completed-order";

export type Recording =
  // The answer of a send: the order it recorded is the sale that send carried.
  | { by: "answer"; result: DispatchOrderResult; sent: SentSale }
  // An order found by the attempt id of the sale as the cart has it.
  | { by: "look-up"; found: FoundCheckoutOrder; sent: SentSale; otherCarts: boolean }
  // The cashier's decision that the sale as sent was recorded.
  | { by: "cashier"; sent: SentSale };

// A line as it is recorded, the same from a cart line and from an order's row: the name it is
// sold under, its chosen options and its unit price. Not the item id: an item the backend makes
// at the sale (a global or new local one) has none in the cart.
interface ComparableLine extends LineSummary {
  optionIds: (number | null)[];
  unitPrice: number;
}

function ofCartLine(line: CartLine): ComparableLine {
  return {
    name: line.item.name,
    quantity: line.quantity,
    unit: line.item.base_unit ?? null,
    optionIds: line.selectedModifiers.map((modifier) => modifier.optionId),
    unitPrice: line.unitPrice,
  };
}

// The sale's lines of an order: its combos' components are part of their line.
function ofOrderItems(items: RecordedOrderItem[]): ComparableLine[] {
  return items.flatMap((item) =>
    "quantity" in item
      ? [
          {
            name: item.name_at_order,
            quantity: item.quantity,
            unit: item.item?.base_unit ?? null,
            optionIds: item.modifiers.map((modifier) => modifier.option_id),
            unitPrice: item.price_at_order,
          },
        ]
      : [],
  );
}

const identity = (line: ComparableLine) =>
  JSON.stringify([
    line.name,
    [...line.optionIds].sort((a, b) => (a ?? -1) - (b ?? -1)),
    line.unitPrice,
  ]);

export interface SaleDifference {
  // The cart's lines, each with the quantity the order lacks of it.
  lacking: CartLine[];
  // What the order has beyond the cart.
  extra: LineSummary[];
}

// The cart set against the lines an order recorded; null when they are the same.
export function saleDifference(
  cart: CartLine[],
  recorded: readonly ComparableLine[],
): SaleDifference | null {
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

export const recordedLinesOfCart = (lines: CartLine[]) => lines.map(ofCartLine);
export const recordedLinesOfOrder = ofOrderItems;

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
    const difference = saleDifference(cart, recordedLinesOfCart(sent.lines));
    if (!difference) return completedOrderOf({ ...sent, result, currencies });
    return completedOrderOf(
      { ...sent, result, currencies },
      { kind: "differs", total: sent.totals.totalAmount, extra: difference.extra },
      difference.lacking,
    );
  }
  const { found, otherCarts } = recording;
  const { whole } = found;
  if (!whole) {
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
  const result = { orderId: whole.orderId, localId: whole.localId, items: whole.items };
  const difference = otherCarts ? saleDifference(cart, recordedLinesOfOrder(whole.items)) : null;
  if (!difference) return completedOrderOf({ ...sent, result, currencies });
  return completedOrderOf(
    { ...sent, result, currencies },
    { kind: "differs", total: whole.total, extra: difference.extra },
    difference.lacking,
  );
}
