// The route tree: "/" sends the operator on by role; everything else lives under the
// "/dashboard" frame. Search parameters are JSON in the query string, validated here.
import { createRootRoute, createRoute, ErrorComponent, Navigate } from "@tanstack/react-router";
import { z } from "zod";
import { OperatorRole } from "@/data/domain";
import { useOperatorStore } from "@/data/stores/operator-store";
import { PrinterSettingsPage } from "@/printing";
import { AppRoot } from "./app-root";
import { shiftGuard, terminalGuard } from "./guards";
import { DashboardLayout } from "./layout/dashboard-layout";
import { adminOnly, placeholder } from "./screen-access";

export const RootRoute = createRootRoute({ component: AppRoot });

function IndexRedirect() {
  const isAdmin = useOperatorStore((state) => state.currentOperator?.role === OperatorRole.ADMIN);
  return <Navigate to={isAdmin ? "/dashboard" : "/dashboard/pos"} />;
}

export const IndexRoute = createRoute({
  getParentRoute: () => RootRoute,
  path: "/",
  component: IndexRedirect,
});

export const DashboardRouteRoute = createRoute({
  getParentRoute: () => RootRoute,
  path: "/dashboard",
  beforeLoad: terminalGuard,
  component: DashboardLayout,
});

// A failing screen (bad search parameters, a guard's backend error) shows the router's
// standard error content in its own place, inside the frame.
const dashboardChild = {
  getParentRoute: () => DashboardRouteRoute,
  errorComponent: ErrorComponent,
} as const;

const posSearch = z.object({ tableId: z.number().optional().catch(undefined) });
const ordersSearch = z.object({ orderId: z.number().optional() });
const cashManagementSearch = z.object({ shiftId: z.number().optional() });
// Every tab but "suggestion" is the bug report's; an absent or empty one is "bug".
const feedbackSearch = z
  .object({ tab: z.string().optional().catch(undefined) })
  .transform(({ tab }) => ({ tab: tab || "bug" }));

export const DashboardIndexRoute = createRoute({
  ...dashboardChild,
  path: "/",
  component: adminOnly(placeholder("Panel Principal")),
});

export const DashboardPosRoute = createRoute({
  ...dashboardChild,
  path: "/pos",
  validateSearch: (search) => posSearch.parse(search),
  beforeLoad: shiftGuard,
  component: placeholder("Punto de Venta"),
});

export const DashboardOrdersRoute = createRoute({
  ...dashboardChild,
  path: "/orders",
  validateSearch: (search) => ordersSearch.parse(search),
  component: placeholder("Historial de Órdenes"),
});

export const DashboardTasksRoute = createRoute({
  ...dashboardChild,
  path: "/tasks",
  component: placeholder("Tareas"),
});

export const DashboardTablesRoute = createRoute({
  ...dashboardChild,
  path: "/tables",
  component: placeholder("Mesas"),
});

// The catalog screen reads its own search parameters (search, category, kind, page, size).
export const DashboardCatalogRoute = createRoute({
  ...dashboardChild,
  path: "/catalog",
  component: adminOnly(placeholder("Catálogo")),
});

export const DashboardInventoryRoute = createRoute({
  ...dashboardChild,
  path: "/inventory",
  component: adminOnly(placeholder("Inventario / Stock")),
});

export const DashboardIntegrationsRoute = createRoute({
  ...dashboardChild,
  path: "/integrations",
  component: adminOnly(placeholder("Catálogos Globales")),
});

export const DashboardProfitRoute = createRoute({
  ...dashboardChild,
  path: "/profit",
  component: adminOnly(placeholder("Analíticas")),
});

export const DashboardPluginsRoute = createRoute({
  ...dashboardChild,
  path: "/plugins",
  component: adminOnly(placeholder("Plugins")),
});

export const DashboardSettingsRoute = createRoute({
  ...dashboardChild,
  path: "/settings",
  component: adminOnly(PrinterSettingsPage),
});

export const DashboardFeedbackRoute = createRoute({
  ...dashboardChild,
  path: "/feedback",
  validateSearch: (search) => feedbackSearch.parse(search),
  component: placeholder("Reportes y Sugerencias"),
});

export const DashboardOpenShiftRoute = createRoute({
  ...dashboardChild,
  path: "/open-shift",
  component: placeholder("Abrir Caja"),
});

export const DashboardCashManagementRoute = createRoute({
  ...dashboardChild,
  path: "/cash-management",
  validateSearch: (search) => cashManagementSearch.parse(search),
  component: placeholder("Control de Turnos"),
});

export const DashboardBusinessSettingsRoute = createRoute({
  ...dashboardChild,
  path: "/business-settings",
  component: adminOnly(
    placeholder("Configuración del Negocio"),
    "No tienes permisos de Administrador para configurar el negocio.",
  ),
});

export const routeTree = RootRoute.addChildren([
  IndexRoute,
  DashboardRouteRoute.addChildren([
    DashboardIndexRoute,
    DashboardPosRoute,
    DashboardOrdersRoute,
    DashboardTasksRoute,
    DashboardTablesRoute,
    DashboardCatalogRoute,
    DashboardInventoryRoute,
    DashboardIntegrationsRoute,
    DashboardProfitRoute,
    DashboardPluginsRoute,
    DashboardSettingsRoute,
    DashboardFeedbackRoute,
    DashboardOpenShiftRoute,
    DashboardCashManagementRoute,
    DashboardBusinessSettingsRoute,
  ]),
]);
