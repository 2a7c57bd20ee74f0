// Every list that staff act on says so when its read fails, instead of showing the empty state
// of a shop with nothing in it; "Reintentar" reads again, and an empty answer then shows the
// empty state.
import { screen, waitFor, within } from "@testing-library/react";
import userEvent, { type UserEvent } from "@testing-library/user-event";
import type { ReactNode } from "react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { BusinessPluginsView } from "@/backoffice/plugins-page";
import { FloorPlanView } from "@/backoffice/tables/floor-plan-view";
import { GlobalCatalogsView } from "@/catalog/global-catalogs/integrations-page";
import { ItemFormDialog } from "@/catalog/item-editor/item-form-dialog";
import { ItemStockTab } from "@/catalog/item-editor/item-stock-tab";
import { VariantGroupsTab } from "@/catalog/lists/variant-groups-tab";
import { supabase } from "@/data/client";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { InventoryView } from "@/inventory/inventory-page";
import { TasksPage } from "@/inventory/tasks-page";
import { admin, installBackend, renderWithQueries, terminal } from "@/test/terminal-app";

beforeAll(() => {
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.scrollIntoView ??= () => undefined;
});
afterEach(() => vi.unstubAllGlobals());

interface FailedReadCase {
  screen: string;
  /** The table whose read fails. */
  table: string;
  render: () => ReactNode;
  /** What the user does to reach the list. */
  reach?: (user: UserEvent) => Promise<void>;
  failure: string;
  /** The empty state, for an empty answer only. */
  empty: string;
}

const inventory = () => (
  <InventoryView
    client={supabase}
    businessId={42}
    defaultBranchId={7}
    userId="u-1"
    operatorId={1}
  />
);

const cases: FailedReadCase[] = [
  {
    screen: "the inventory's stock table",
    table: "BranchItem",
    render: inventory,
    failure: "No se pudo cargar el inventario.",
    empty: "No hay inventario configurado",
  },
  {
    screen: "the movement history",
    table: "StockAudit",
    render: inventory,
    reach: (user) => user.click(screen.getByRole("tab", { name: "Movimientos y Auditorías" })),
    failure: "No se pudo cargar la actividad del inventario.",
    empty: "No hay actividad registrada.",
  },
  {
    screen: "the tasks page",
    table: "StockAudit",
    render: () => <TasksPage />,
    failure: "No se pudieron cargar las tareas pendientes.",
    empty: "No hay tareas pendientes",
  },
  {
    screen: "the item editor's stock tab",
    table: "BranchItem",
    render: () => <ItemStockTab client={supabase} itemId={5} />,
    failure: "No se pudo cargar el stock del artículo.",
    empty: "Este artículo no está asignado a ninguna sucursal.",
  },
  {
    screen: "the global catalogs",
    table: "GlobalPlugin",
    render: () => <GlobalCatalogsView client={supabase} businessId={42} />,
    failure: "No se pudieron cargar los catálogos globales.",
    empty: "Todas (0)",
  },
  {
    screen: "the business plugins",
    table: "BusinessModule",
    render: () => <BusinessPluginsView businessId={42} />,
    failure: "No se pudieron cargar los módulos del negocio.",
    empty: "Instalados (0)",
  },
  {
    screen: "the restaurant floor plan",
    table: "Module_RestaurantZone",
    render: () => (
      <FloorPlanView client={supabase} businessId={42} shiftId={null} onNavigateToPOS={() => {}} />
    ),
    failure: "No se pudo cargar el salón.",
    empty: "Configura tus Zonas",
  },
  {
    screen: "the catalog's variant groups",
    table: "VariantGroup",
    render: () => <VariantGroupsTab client={supabase} businessId={42} />,
    failure: "Error al cargar los variantes.",
    empty: "No hay grupos de variantes configurados.",
  },
  {
    screen: "the item editor's variant groups",
    table: "ItemVariantGroup",
    render: () => (
      <ItemFormDialog
        client={supabase}
        isDialogOpen
        onOpenChange={() => {}}
        businessId={42}
        initialData={{ id: 5, name: "Alfajor", price: 1500, kind_id: 2 }}
      />
    ),
    reach: (user) => user.click(screen.getByRole("tab", { name: "Variantes" })),
    failure: "No se pudieron cargar las variantes de este artículo. Sin ellas no se puede guardar.",
    empty: "Este producto no tiene variantes exclusivas.",
  },
];

describe("a failed read", () => {
  it.each(cases)(
    "on $screen shows the failure, not the empty state, and reads again",
    async ({ table, render, reach, failure, empty }) => {
      useTerminalStore.setState({ terminalData: terminal, deviceToken: "device-token" });
      useOperatorStore.getState().setOperator(admin, "op-token");
      const backend = installBackend();
      let failing = true;
      backend.route("GET", new RegExp(`/rest/v1/${table}\\?`), () =>
        failing ? { status: 500, body: { message: "server down" } } : { body: [] },
      );
      // Everything else answers as a business with nothing in it.
      backend.route("GET", /\/rest\/v1\//, { body: [] });
      const user = userEvent.setup();
      renderWithQueries(render());
      await reach?.(user);

      const alert = await screen.findByRole("alert");
      expect(alert).toHaveTextContent(failure);
      expect(screen.queryByText(empty)).not.toBeInTheDocument();

      failing = false;
      await user.click(within(alert).getByRole("button", { name: "Reintentar" }));
      await waitFor(() => expect(screen.queryByRole("alert")).not.toBeInTheDocument());
      expect(screen.getByText(empty)).toBeInTheDocument();
    },
  );
});
