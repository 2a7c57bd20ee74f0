import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { supabase } from "@/data/client";
import { topProductRowSchema } from "@/data/reports/types";
import { records } from "@/test/backend-records";
import { installBackend, REST, renderWithQueries } from "@/test/terminal-app";
import { ProductDetailsDialog } from "./product-details-dialog";

afterEach(() => vi.unstubAllGlobals());

const DETAILS = `${REST}/rpc/get_catalog_product_details`;

function renderDetails(baseUnit = "UNIT") {
  renderWithQueries(
    <ProductDetailsDialog
      client={supabase}
      filters={{ businessId: "42" }}
      product={topProductRowSchema.parse(records.topProduct({ id: 4, name: "Queso", baseUnit }))}
      onClose={vi.fn()}
    />,
  );
}

const metricValue = async (label: string) => (await screen.findByText(label)).nextElementSibling;

describe("a product's detail", () => {
  it.each([
    ["GRAM", 250, "250 Gramos"],
    ["GRAM", 1250, "1.250 Gramos"],
    ["UNIT", 3, "3 un."],
    ["UNIT", 1.5, "1,5 un."],
  ])("shows an average of %s %s per order as %j", async (baseUnit, average, shown) => {
    installBackend().route("POST", DETAILS, {
      body: records.productDetails({ totalOrders: 4, avgQtyPerOrder: average }),
    });
    renderDetails(baseUnit);
    expect(await metricValue("Cant. Promedio x Orden")).toHaveTextContent(shown);
  });

  it("groups its order count and lists only the three products shared most often", async () => {
    const shared = (name: string, percentage: number) => ({ name, percentage });
    const details = {
      totalOrders: 1234,
      frequentAssociations: [
        shared("Pan", 40),
        shared("Vino", 10),
        shared("Jamón", 55),
        shared("Aceitunas", 25),
      ],
    };
    installBackend().route("POST", DETAILS, { body: records.productDetails(details) });
    renderDetails();
    expect(await metricValue("Total Órdenes")).toHaveTextContent("1.234");
    const shown = screen.getAllByText(/% de órdenes$/).map((text) => text.parentElement);
    expect(shown.map((row) => row?.firstChild?.textContent)).toEqual(["Jamón", "Pan", "Aceitunas"]);
  });

  it("shows a failed read as a failure with a retry, never as a product that never sold", async () => {
    let failing = true;
    installBackend().route("POST", DETAILS, () =>
      failing
        ? { status: 500, body: { message: "server down" } }
        : { body: records.productDetails({ totalOrders: 7 }) },
    );
    renderDetails();
    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("No se pudo cargar el detalle del producto.");
    expect(screen.queryByText("Total Órdenes")).not.toBeInTheDocument();
    expect(
      screen.queryByText("Sin asociaciones frecuentes en este trimestre"),
    ).not.toBeInTheDocument();

    failing = false;
    await userEvent.setup().click(within(alert).getByRole("button", { name: "Reintentar" }));
    await waitFor(() => expect(screen.queryByRole("alert")).not.toBeInTheDocument());
    expect(await metricValue("Total Órdenes")).toHaveTextContent("7");
  });
});
