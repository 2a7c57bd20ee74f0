import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useCartStore } from "../cart/cart-store";
import { addQuantity } from "../cart/lines";
import { CashTenderPanel } from "./cash-tender-panel";

// A sale of $ 3.086,25.
beforeEach(() =>
  useCartStore
    .getState()
    .setCart((cart) => addQuantity(cart, { id: 1, name: "Vino", price: 308_625 }, 1, [], null)),
);
afterEach(() => useCartStore.getState().clearCart());

function Panel({ processFinalCheckout }: { processFinalCheckout: () => Promise<void> }) {
  const [amountTendered, setAmountTendered] = useState("3086,25");
  return (
    <CashTenderPanel
      checkout={{
        state: { amountTendered, isCreatingOrder: false },
        actions: { setCheckoutStep: vi.fn(), setAmountTendered, processFinalCheckout },
      }}
    />
  );
}

describe("the cash step", () => {
  it("says beside a disabled charge button how much cash is missing, to the cent", async () => {
    const charge = vi.fn(() => Promise.resolve());
    render(<Panel processFinalCheckout={charge} />);
    const user = userEvent.setup();
    const confirm = screen.getByRole("button", { name: "Confirmar Cobro" });
    const tendered = screen.getByRole("textbox");

    await user.clear(tendered);
    await user.type(tendered, "3086");
    expect(confirm).toBeDisabled();
    expect(confirm).toHaveAccessibleDescription("El efectivo no cubre el total: faltan $0,25.");

    await user.type(tendered, ",25");
    expect(confirm).toBeEnabled();
    expect(confirm).not.toHaveAccessibleDescription();
    expect(screen.queryByText(/El efectivo no cubre el total/)).not.toBeInTheDocument();
    await user.click(confirm);
    expect(charge).toHaveBeenCalledOnce();
  });
});
