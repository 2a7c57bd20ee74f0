// The screen list: every screen below "/dashboard", once. The route tree and the sidebar
// menu are both built from it. Wiring a subsystem's screen is one line in its entry:
// `component: PosScreen,` (imported from the subsystem's public entry, "@/pos").
import {
  Blocks,
  Boxes,
  ChartColumn,
  ClipboardClock,
  LayoutDashboard,
  ListTodo,
  Package,
  ShoppingCart,
} from "lucide-react";
import { z } from "zod/mini";
import {
  BusinessSettingsPage,
  DashboardHomePage,
  FeedbackPage,
  PluginsPage,
  ProfitPage,
  TablesPage,
} from "@/backoffice";
import { CatalogPage, IntegrationsPage } from "@/catalog";
import { InventoryPage, TasksPage } from "@/inventory";
import { OrdersPage } from "@/orders";
import { PosPage, salesScreenGuard } from "@/pos";
import { PrinterSettingsPage } from "@/printing";
import { shiftGuard } from "@/session";
import { CashManagementPage, OpenShiftPage } from "@/shifts";
import { screen } from "./screen";

// Every tab but "suggestion" is the bug report's; an absent or empty one is "bug".
const feedbackSearch = z.pipe(
  z.object({ tab: z.catch(z.optional(z.string()), undefined) }),
  z.transform(({ tab }) => ({ tab: tab || "bug" })),
);

export const screens = [
  screen({
    path: "/",
    title: "Panel Principal",
    subsystem: "backoffice",
    component: DashboardHomePage,
    access: "admin",
    menu: { group: "Operaciones", icon: LayoutDashboard, exact: true },
  }),
  screen({
    path: "/pos",
    title: "Punto de Venta",
    subsystem: "pos",
    component: PosPage,
    search: z.object({ tableId: z.catch(z.optional(z.number()), undefined) }),
    beforeLoad: () => salesScreenGuard(shiftGuard),
    menu: { group: "Operaciones", icon: ShoppingCart },
  }),
  screen({
    path: "/orders",
    title: "Historial de Órdenes",
    subsystem: "orders",
    component: OrdersPage,
    search: z.object({ orderId: z.optional(z.number()) }),
    menu: { group: "Operaciones", icon: ClipboardClock },
  }),
  screen({
    path: "/tasks",
    title: "Tareas",
    subsystem: "inventory",
    component: TasksPage,
    menu: { group: "Operaciones", icon: ListTodo },
  }),
  // In the menu only while the tables module is switched on (the plugin catalog says so).
  screen({ path: "/tables", title: "Mesas", subsystem: "backoffice", component: TablesPage }),
  // The catalog screen reads its own search parameters (search, category, kind, page, size).
  screen({
    path: "/catalog",
    title: "Catálogo",
    subsystem: "catalog",
    component: CatalogPage,
    access: "admin",
    menu: { group: "Catálogo e Inventario", icon: Package },
  }),
  screen({
    path: "/inventory",
    title: "Inventario / Stock",
    subsystem: "inventory",
    component: InventoryPage,
    access: "admin",
    menu: { group: "Catálogo e Inventario", icon: Boxes },
  }),
  screen({
    path: "/integrations",
    title: "Catálogos Globales",
    subsystem: "catalog",
    component: IntegrationsPage,
    access: "admin",
    menu: { group: "Catálogo e Inventario", icon: Blocks },
  }),
  screen({
    path: "/profit",
    title: "Analíticas",
    subsystem: "backoffice",
    component: ProfitPage,
    access: "admin",
    menu: { group: "Estrategia", icon: ChartColumn },
  }),
  screen({
    path: "/plugins",
    title: "Plugins",
    subsystem: "backoffice",
    component: PluginsPage,
    access: "admin",
    menu: { group: "Administración", icon: Blocks },
  }),
  // In the sidebar's footer, not in its menu.
  screen({
    path: "/settings",
    title: "Ajustes",
    subsystem: "printing",
    access: "admin",
    component: PrinterSettingsPage,
  }),
  screen({
    path: "/feedback",
    title: "Reportes y Sugerencias",
    subsystem: "backoffice",
    component: FeedbackPage,
    search: feedbackSearch,
  }),
  screen({
    path: "/open-shift",
    title: "Abrir Caja",
    subsystem: "shifts",
    component: OpenShiftPage,
  }),
  screen({
    path: "/cash-management",
    title: "Control de Turnos",
    subsystem: "shifts",
    component: CashManagementPage,
    search: z.object({ shiftId: z.optional(z.number()) }),
  }),
  screen({
    path: "/business-settings",
    title: "Configuración del Negocio",
    subsystem: "backoffice",
    component: BusinessSettingsPage,
    access: { deniedMessage: "No tienes permisos de Administrador para configurar el negocio." },
  }),
] as const;

export type Screen = (typeof screens)[number];
// A screen's full path, as links take it ("/dashboard", "/dashboard/pos", ...).
export type ScreenPath = Screen["to"];
