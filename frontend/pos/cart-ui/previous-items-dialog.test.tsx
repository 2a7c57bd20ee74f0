import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { orderDetailSchema } from "@/data/orders/types";
import { records } from "@/test/backend-records";
import { PreviousItemsDialog } from "./previous-items-dialog";

describe("the order's previous lines", () => {
  it("shows an option without a group alone, and one with a group after its group", () => {
    const order = orderDetailSchema.parse(
      records.orderDetail({
        items: [
          {
            id: 7,
            parent_item_id: null,
            quantity: 1,
            name_at_order: "Café",
            price_at_order: 150000,
            total_price: 150000,
            note: null,
            item: null,
            modifiers: [
              { group_name: null, option_name: "Fino", price_delta: 0 },
              { group_name: "Leche", option_name: "Descremada", price_delta: 0 },
            ],
            metadata: null,
          },
        ],
      }),
    );
    render(<PreviousItemsDialog open onClose={() => {}} order={order} />);
    expect(screen.getByText("+ Fino")).toBeInTheDocument();
    expect(screen.getByText("+ Leche: Descremada")).toBeInTheDocument();
    expect(screen.queryByText(/null/i)).not.toBeInTheDocument();
  });
});
