import { describe, expect, it } from "vitest";
import { addQuantity } from "../cart/lines";
import type { CartItem } from "../cart/types";
import { ghostLines, linesWithoutListPrice, withGhostPrice } from "./confirmations";

const listed: CartItem = {
  id: 1,
  name: "Gaseosa",
  price: 150_000,
  item_price_list: [{ price_list_id: 3, price_cents: 140_000 }],
};
const unlisted: CartItem = { id: 2, name: "Alfajor", price: 80_000 };
const openPrice: CartItem = { id: 3, name: "Varios", price: 0, allow_open_price: true };
const global: CartItem = { id: -1, name: "Yerba 1 kg", price: 500_000, is_global: true };

describe("lines to confirm before charging", () => {
  let cart = addQuantity({}, listed, 1, [], 3);
  cart = addQuantity(cart, unlisted, 1, [], 3);
  cart = addQuantity(cart, openPrice, 1, [], 3);
  cart = addQuantity(cart, global, 1, [], 3);
  const lines = Object.values(cart);

  it("lists the products the catalog does not hold yet", () => {
    expect(ghostLines(lines).map((line) => line.item.name)).toEqual(["Yerba 1 kg"]);
  });

  it.each([
    [3, ["Alfajor", "Yerba 1 kg"]],
    [null, []],
  ])("lists for price list %j the lines without a price in it: %j", (listId, names) => {
    expect(linesWithoutListPrice(lines, listId).map((line) => line.item.name)).toEqual(names);
  });

  it("sets a typed price on the line and its product", () => {
    const key = lines[3]?.cartKey ?? "";
    const line = withGhostPrice(cart, key, 12_500)[key];
    expect([line?.unitPrice, line?.item.price]).toEqual([12_500, 12_500]);
  });
});
