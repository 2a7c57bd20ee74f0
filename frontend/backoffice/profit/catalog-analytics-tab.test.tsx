import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { records } from "@/test/backend-records";
import { supabase } from "@/data/client";
import { formatCurrency } from "@/data/domain/money";
import type { FetchFake } from "@/test/fetch-fake";
import { installBackend, REST, renderWithQueries } from "@/test/terminal-app";
import { CatalogAnalyticsTab, topCategories } from "./catalog-analytics-tab";

describe("the category distribution", () => {
  it("draws the five best categories, each with its share of those five", () => {
    const entries = [10, 60, 5, 15, 1, 10].map((value, index) => ({ name: `C${index}`, value }));
    expect(topCategories(entries).map(({ name, share, colour }) => [name, share, colour])).toEqual([
      ["C1", 60, "#10b981"],
      ["C3", 15, "#3b82f6"],
      ["C0", 10, "#8b5cf6"],
      ["C5", 10, "#ec4899"],
      ["C2", 5, "#f59e0b"],
    ]);
    expect(topCategories([{ name: "Nada", value: 0 }])[0]?.share).toBe(0);
  });
});

describe("the catalog analytics tab", () => {
  let backend: FetchFake;
  beforeEach(() => {
    backend = installBackend();
  });
  afterEach(() => vi.unstubAllGlobals());

  it("shows the catalog figures for the filters, and the failure when a report fails", async () => {
    backend.route("POST", `${REST}/rpc/get_catalog_kpis`, {
      body: records.catalogKpis({
        activeCatalogCount: 40,
        totalActiveItems: 30,
        averageUPT: 2,
        globalMargin: 33.333,
      }),
    });
    backend.route("POST", `${REST}/rpc/get_catalog_categories_distribution`, {
      status: 500,
      body: { message: "down" },
    });
    renderWithQueries(
      <CatalogAnalyticsTab client={supabase} filters={{ businessId: "42", terminalId: "5" }} />,
    );
    expect(await screen.findByText("30 / 30")).toBeInTheDocument();
    expect(screen.getByText("2,0")).toBeInTheDocument();
    expect(screen.getByText("33,3%")).toBeInTheDocument();
    expect(
      await screen.findByText("No se pudo cargar la distribución por categoría."),
    ).toBeInTheDocument();
    expect(screen.queryByText("No hay datos para mostrar")).not.toBeInTheDocument();
    const kpiCall = backend.requests.find((request) => request.url.includes("get_catalog_kpis"));
    expect(kpiCall?.body).toMatchObject({ p_business_id: 42, p_terminal_id: 5, p_shop_id: null });
  });

  it("ranks the products, shows an open price as variable and searches from page 1", async () => {
    backend.route("POST", `${REST}/rpc/get_catalog_kpis`, { body: {} });
    backend.route("POST", `${REST}/rpc/get_catalog_categories_distribution`, { body: [] });
    backend.route("POST", `${REST}/rpc/get_catalog_top_products`, {
      body: records.topProductsPage({
        totalCount: 12,
        items: [
          records.topProduct({
            id: 4,
            global_rank: 1,
            name: "Queso",
            category: "Fiambres",
            quantitySold: 2500,
            baseUnit: "GRAM",
            allow_open_price: false,
            margin: 41.26,
            grossRevenue: 500_000,
            netProfit: 200_000,
          }),
          records.topProduct({
            id: 8,
            global_rank: 2,
            name: "Pan casero",
            category: null,
            quantitySold: 3,
            baseUnit: "UNIT",
            allow_open_price: true,
            margin: 10,
            grossRevenue: 3_000,
            netProfit: 300,
          }),
        ],
      }),
    });
    renderWithQueries(<CatalogAnalyticsTab client={supabase} filters={{ businessId: "42" }} />);

    expect(await screen.findByText("2,5 Kg")).toBeInTheDocument();
    expect(screen.getByText("41,3%")).toBeInTheDocument();
    expect(screen.getByText("Variable")).toBeInTheDocument();
    expect(screen.getByText("Productos con mayor ingreso bruto")).toBeInTheDocument();
    expect(screen.getByText("Mostrando 2 de 12 productos")).toBeInTheDocument();
    expect(screen.getByText("Página 1 de 2")).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Siguiente" }));
    expect(await screen.findByText("Página 2 de 2")).toBeInTheDocument();
    fireEvent.change(screen.getByPlaceholderText("Buscar producto por nombre..."), {
      target: { value: "que" },
    });
    await waitFor(() => expect(screen.getByText("Página 1 de 2")).toBeInTheDocument());
    const calls = backend.requests
      .filter((request) => request.url.includes("get_catalog_top_products"))
      .map((request) => request.body as Record<string, unknown>);
    expect(calls.map(({ p_page, p_search }) => [p_page, p_search])).toEqual([
      [1, null],
      [2, null],
      [1, "que"],
    ]);
    expect(calls[0]).toMatchObject({
      p_sort_column: "grossRevenue",
      p_sort_direction: "desc",
      p_page_size: 10,
    });

    backend.route("POST", `${REST}/rpc/get_catalog_product_details`, {
      body: records.productDetails({
        totalOrders: 4,
        margin: 55,
        avgProfitPerOrder: 12_345,
        frequentAssociations: [{ name: "Café", percentage: 66.666 }],
      }),
    });
    fireEvent.click(screen.getByText("Pan casero"));
    const dialog = within(await screen.findByRole("dialog"));
    expect(await dialog.findByText("66,7% de órdenes")).toBeInTheDocument();
    expect(dialog.getByText("Variable")).toBeInTheDocument();
    const averageProfit = dialog.getByText("Ganancia Prom. x Orden").nextElementSibling;
    expect(averageProfit?.textContent).toBe(formatCurrency(12_345));
    expect(averageProfit).toHaveClass("text-emerald-600");
    expect(dialog.queryByText("55%")).not.toBeInTheDocument();
    fireEvent.focus(dialog.getByRole("button", { name: "Información" }));
    expect(await screen.findByRole("tooltip")).toHaveTextContent(
      "Indica qué porcentaje de las órdenes de este producto también incluyeron el artículo asociado.",
    );
    const detailsCall = backend.requests.find((request) =>
      request.url.includes("get_catalog_product_details"),
    );
    expect(detailsCall?.body).toMatchObject({ p_business_id: 42, p_item_id: 8 });
  });
});
