import { screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { supabase } from "@/data/client";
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
    vi.stubGlobal(
      "ResizeObserver",
      class {
        observe() {}
        unobserve() {}
        disconnect() {}
      },
    );
  });
  afterEach(() => vi.unstubAllGlobals());

  it("shows the catalog figures for the filters, and the empty state when a report fails", async () => {
    backend.route("POST", `${REST}/rpc/get_catalog_kpis`, {
      body: { activeCatalogCount: 40, totalActiveItems: 30, averageUPT: 2, globalMargin: 33.333 },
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
    expect(await screen.findByText("No hay datos para mostrar")).toBeInTheDocument();
    const kpiCall = backend.requests.find((request) => request.url.includes("get_catalog_kpis"));
    expect(kpiCall?.body).toMatchObject({ p_business_id: 42, p_terminal_id: 5, p_shop_id: null });
  });
});
