import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { addQuantity, setOpenPriceLine } from "../cart/lines";
import type { CartItem, CartLine } from "../cart/types";
import { CartLineRow } from "./cart-line-row";
import { CartView } from "./cart-view";
import type { LineActions } from "./line-controls";

const actions = (): LineActions => ({
  onIncrement: vi.fn(),
  onDecrement: vi.fn(),
  onRemove: vi.fn(),
  onEditWeight: vi.fn(),
  onEditOpenPrice: vi.fn(),
  onUpdateNote: vi.fn(),
});

const only = (cart: Record<string, CartLine>): CartLine => {
  const [line] = Object.values(cart);
  if (!line) throw new Error("empty cart");
  return line;
};

const cheese: CartItem = { id: 4, name: "Queso Cremoso", price: 1_000_000, base_unit: "GRAM" };
const soda: CartItem = { id: 1, name: "Gaseosa", price: 150000 };

function row(line: CartLine, priceListId: number | null = null, lineActions = actions()) {
  render(
    <ul>
      <CartLineRow line={line} priceListId={priceListId} actions={lineActions} />
    </ul>,
  );
  return within(screen.getByTestId("cart-line"));
}

describe("cart lines", () => {
  it("shows a weighed line's price per kilogram, its total and its grams, and edits the weight", async () => {
    const lineActions = actions();
    const line = only(addQuantity({}, cheese, 250, [], null));
    const shown = row(line, null, lineActions);
    expect(shown.getByText("$10.000")).toBeInTheDocument();
    expect(shown.getByTestId("line-total")).toHaveTextContent("$2.500");
    expect(shown.getByText("250 gr")).toBeInTheDocument();
    await userEvent.click(shown.getByRole("button", { name: "Editar cantidad" }));
    expect(lineActions.onEditWeight).toHaveBeenCalledWith(line);
  });

  it.each([
    [
      "an item without a price in the selected list",
      only(addQuantity({}, soda, 1, [], null)),
      1,
      true,
    ],
    ["the same item with base prices", only(addQuantity({}, soda, 1, [], null)), null, false],
    [
      "an open-price line",
      only(setOpenPriceLine({}, { ...soda, allow_open_price: true }, 2500, "k")),
      1,
      false,
    ],
  ])("marks %s with Base: %s", (_, line, listId, marked) => {
    const shown = row(line, listId);
    expect(shown.queryByText("Base") !== null).toBe(marked);
  });

  it("warns about a quick-added line in the cart view even with a price list selected", () => {
    const ghost = only(addQuantity({}, { ...soda, id: -5, is_new_local: true }, 1, [], null));
    const missing = only(addQuantity({}, soda, 1, [], null));
    render(
      <CartView
        lines={[ghost, missing]}
        priceListId={1}
        actions={actions()}
        isEditing={false}
        onShowPrevious={null}
      />,
    );
    const [first, second] = screen.getAllByTestId("cart-card");
    expect(first).toHaveTextContent("Producto Fantasma (Verificar)");
    expect(second).toHaveTextContent("Sin precio de lista (Usando Base)");
  });

  it("removes a unit line at quantity 1 from a card with the trash can, and counts down above it", async () => {
    const lineActions = actions();
    const one = only(addQuantity({}, soda, 1, [], null));
    const { rerender } = render(
      <CartView
        lines={[one]}
        priceListId={null}
        actions={lineActions}
        isEditing={false}
        onShowPrevious={null}
      />,
    );
    await userEvent.click(screen.getByRole("button", { name: "Quitar" }));
    expect(lineActions.onRemove).toHaveBeenCalledWith("item-1");
    rerender(
      <CartView
        lines={[{ ...one, quantity: 2 }]}
        priceListId={null}
        actions={lineActions}
        isEditing={false}
        onShowPrevious={null}
      />,
    );
    await userEvent.click(screen.getByRole("button", { name: "Restar" }));
    expect(lineActions.onDecrement).toHaveBeenCalledWith("item-1");
  });
});
