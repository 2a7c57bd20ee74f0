import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { supabase } from "@/data/client";
import type { ProfitReport } from "@/data/reports/types";
import type { FetchFake } from "@/test/fetch-fake";
import { installBackend, REST, renderWithQueries } from "@/test/terminal-app";
import { chartDayLabel } from "../payment-ring";
import { ProfitabilityReport } from "./profitability-report";

const report: ProfitReport = {
  kpis: {
    gross_revenue: 1_000_000,
    net_profit: -25_000,
    total_cogs: 1_025_000,
    total_orders: 1234,
    average_ticket: 83_333,
    profit_margin: -2.4999,
  },
  profit_trend: [{ date: "01/05", revenue: 1_000_000, profit: -25_000 }],
  payment_distribution: [{ method: "DEBIT_CARD", amount: 1_000_000 }],
};

let backend: FetchFake;
beforeEach(() => {
  backend = installBackend();
  backend.route("GET", (url) => url.startsWith(`${REST}/Branch`), { body: [] });
});
afterEach(() => vi.unstubAllGlobals());

const reportCalls = () =>
  backend.requests.filter((request) => request.url.includes("/rpc/get_profit_report"));

describe("the profitability report", () => {
  it("shows the period's figures and asks again for the period before", async () => {
    backend.route("POST", `${REST}/rpc/get_profit_report`, { body: report });
    renderWithQueries(<ProfitabilityReport client={supabase} businessId="42" />);

    expect(await screen.findByText("Margen de -2,5%")).toBeInTheDocument();
    expect(screen.getByText("Costo de Mercadería").nextSibling).toHaveTextContent(/10\.250/);
    expect(screen.getByText("DEBIT_CARD:")).toBeInTheDocument();
    expect(screen.getByText("1.234")).toBeInTheDocument();
    expect(reportCalls()[0]?.body).toMatchObject({ p_business_id: 42, p_branch_id: null });

    fireEvent.click(screen.getByRole("button", { name: "Período anterior" }));
    await screen.findByText("Margen de -2,5%");
    const [first, second] = reportCalls().map(
      (request) => (request.body as { p_start_date: string }).p_start_date,
    );
    expect(new Date(second ?? "").getTime()).toBeLessThan(new Date(first ?? "").getTime());
  });

  it("replaces the report with the error text when it fails, and reads it again", async () => {
    backend.routeOnce("POST", `${REST}/rpc/get_profit_report`, {
      status: 500,
      body: { message: "x" },
    });
    backend.route("POST", `${REST}/rpc/get_profit_report`, { body: report });
    renderWithQueries(<ProfitabilityReport client={supabase} businessId="42" />);
    const failure = await screen.findByRole("alert");
    expect(failure).toHaveTextContent("Error al cargar los datos del reporte.");
    fireEvent.click(within(failure).getByRole("button", { name: "Reintentar" }));
    expect(await screen.findByText("Margen de -2,5%")).toBeInTheDocument();
  });

  it("shows a period whose figures and lists came back null as zeros, without failing", async () => {
    backend.route("POST", `${REST}/rpc/get_profit_report`, {
      body: { kpis: null, profit_trend: null, payment_distribution: null },
    });
    renderWithQueries(<ProfitabilityReport client={supabase} businessId="42" />);
    expect(await screen.findByText("Margen de 0%")).toBeInTheDocument();
    expect(screen.getByText("Distribución de Cobros")).toBeInTheDocument();
  });
});

describe("the charts' day labels", () => {
  it.each([
    ["2026-12-16", "16/12"],
    ["2026-01-05T15:00:00", "05/01"],
    ["lun 14", "lun 14"],
  ])("%s reads %s", (label, shown) => {
    expect(chartDayLabel(label)).toBe(shown);
  });
});
