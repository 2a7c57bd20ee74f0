import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { supabase } from "@/data/client";
import { records } from "@/test/backend-records";
import type { FetchFake } from "@/test/fetch-fake";
import { installBackend, REST, renderWithQueries } from "@/test/terminal-app";
import { BusinessDashboard, type BusinessDashboardProps } from "./business-dashboard";

const summary = records.dashboardSummary({
  kpis: { orders: 1234, orders_change: -100, ticket_avg: 150_050, ticket_change: 12.345 },
  chart_data: [{ date: "Lun", total: 500_000 }],
  top_products: [
    { name: "Queso Cremoso", quantity: 298.5, base_unit: "GRAM" },
    { name: "Café con leche", quantity: 7 },
  ],
  recent_orders: [{ id: 9, local_id: 31, status_name: "COMPLETED", total_amount: 250_000 }],
  payment_distribution: [{ method: "CASH", amount_ars: 500_000, currencies: [] }],
});

let backend: FetchFake;

beforeEach(() => {
  backend = installBackend();
});
afterEach(() => vi.unstubAllGlobals());

function renderDashboard(overrides: Partial<BusinessDashboardProps> = {}) {
  const props: BusinessDashboardProps = {
    client: supabase,
    businessId: 42,
    businessLogo: "logo.png",
    branches: [],
    hasTerminals: true,
    hasWebStore: true,
    isPos: true,
    isBusinessActive: true,
    onNavigateToEditProfile: vi.fn(),
    onNavigateToAnalytics: vi.fn(),
    onViewAllOrders: vi.fn(),
    onOpenExternalLink: vi.fn(),
    ...overrides,
  };
  renderWithQueries(<BusinessDashboard {...props} />);
  return props;
}

const summaryCalls = () =>
  backend.requests.filter((request) => request.url.includes("/rpc/get_dashboard_summary"));

describe("the business dashboard", () => {
  it("shows the day's figures from the report", async () => {
    backend.route("POST", `${REST}/rpc/get_dashboard_summary`, { body: summary });
    const props = renderDashboard();

    expect(await screen.findByText("Café con leche")).toBeInTheDocument();
    expect(screen.getByText("7 un.")).toBeInTheDocument();
    // A weighed best seller is counted in its own unit, not as 298.5 units.
    expect(screen.getByText("298,5 Gramos")).toBeInTheDocument();
    expect(screen.getByText("1.234")).toBeInTheDocument();
    expect(screen.getByText("-100% vs ayer")).toBeInTheDocument();
    expect(screen.getByText("+12,3% vs ayer")).toBeInTheDocument();
    expect(screen.getByText(/1\.500,50/)).toBeInTheDocument();
    const orders = within(screen.getByRole("table"));
    expect(orders.getByText("#31")).toBeInTheDocument();
    expect(orders.getByText("Completado")).toBeInTheDocument();
    expect(screen.getByText("Efectivo:")).toBeInTheDocument();
    expect(screen.getByText("Hoy")).toBeInTheDocument();
    expect(summaryCalls()[0]?.body).toMatchObject({ p_business_id: 42, p_start_time: "all" });

    fireEvent.click(screen.getByRole("button", { name: "Ver Analíticas" }));
    expect(props.onNavigateToAnalytics).toHaveBeenCalled();
  });

  it("shows a day without sales, whose averages the report leaves none, as waiting for sales", async () => {
    backend.route("POST", `${REST}/rpc/get_dashboard_summary`, {
      body: records.dashboardSummary(),
    });
    renderDashboard();

    expect(await screen.findByText("No hay órdenes recientes.")).toBeInTheDocument();
    expect(screen.getAllByText("Esperando primeras ventas...")).toHaveLength(2);
    expect(screen.getByText("No hay cobros registrados hoy.")).toBeInTheDocument();
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
  });

  it("says the report failed instead of showing an empty day, and keeps the setup card", async () => {
    backend.route("POST", `${REST}/rpc/get_dashboard_summary`, {
      status: 500,
      body: { message: "down" },
    });
    const props = renderDashboard({ businessLogo: null });

    expect(await screen.findByRole("alert")).toHaveTextContent(
      "No se pudo cargar el resumen del negocio.",
    );
    for (const emptyDay of [
      "No hay órdenes recientes.",
      "No hay ventas suficientes para mostrar.",
      "No hay cobros registrados hoy.",
      "Esperando primeras ventas...",
    ]) {
      expect(screen.queryByText(emptyDay, { ignore: "[hidden] *" })).not.toBeInTheDocument();
    }

    fireEvent.click(screen.getByRole("button", { name: /Ir al panel WEB/ }));
    expect(props.onOpenExternalLink).toHaveBeenCalledWith(
      expect.stringMatching(/\/dashboard\/business\/42\/settings$/),
    );
  });
});
