import { screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { supabase } from "@/data/client";
import { topProductRowSchema } from "@/data/reports/types";
import { records } from "@/test/backend-records";
import { installBackend, REST, renderWithQueries } from "@/test/terminal-app";
import { ProductDetailsDialog } from "./product-details-dialog";

afterEach(() => vi.unstubAllGlobals());

describe("a product's detail", () => {
  it.each([
    ["GRAM", 250, "250 Gramos"],
    ["GRAM", 1250, "1,25 kg"],
    ["UNIT", 3, "3 un."],
  ])("shows an average of %s %s per order as %j", async (baseUnit, average, shown) => {
    const backend = installBackend();
    backend.route("POST", `${REST}/rpc/get_catalog_product_details`, {
      body: records.productDetails({ totalOrders: 4, avgQtyPerOrder: average }),
    });
    renderWithQueries(
      <ProductDetailsDialog
        client={supabase}
        filters={{ businessId: "42" }}
        product={topProductRowSchema.parse(records.topProduct({ id: 4, name: "Queso", baseUnit }))}
        onClose={vi.fn()}
      />,
    );
    const label = await screen.findByText("Cant. Promedio x Orden");
    expect(label.nextElementSibling).toHaveTextContent(shown);
  });
});
