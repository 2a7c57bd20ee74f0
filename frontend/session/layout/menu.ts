// What the sidebar offers an operator: the groups and entries by role, the switched-on
// modules' entries, and the entries only the web administration panel may change (locked).
import {
  Banknote,
  Blocks,
  Boxes,
  ChartColumn,
  ClipboardClock,
  LayoutDashboard,
  ListTodo,
  Monitor,
  Package,
  ShoppingCart,
  Store,
  Users,
  type LucideIcon,
} from "lucide-react";
import { pluginCatalog } from "@/backoffice/plugin-catalog";
import { OperatorRole } from "@/data/domain";

export interface MenuEntry {
  label: string;
  icon: LucideIcon;
  // Absent for a locked entry.
  to?: string;
  // Active only on an exact match of the path.
  exact?: boolean;
  badge?: number;
}

export interface MenuGroup {
  label: string;
  entries: MenuEntry[];
}

export interface ModuleRow {
  plugin_code: string;
  is_active: boolean;
}

// One entry per switched-on module that the catalog knows and that has a screen here.
function moduleEntries(modules: readonly ModuleRow[]): MenuEntry[] {
  return pluginCatalog.flatMap((plugin) => {
    const active = modules.some((row) => row.plugin_code === plugin.plugin_code && row.is_active);
    return active && plugin.terminal_path
      ? [{ label: plugin.short_name, icon: plugin.icon, to: plugin.terminal_path }]
      : [];
  });
}

export function menuGroups(
  role: string | undefined,
  modules: readonly ModuleRow[],
  pendingTasks: number,
): MenuGroup[] {
  const admin = role === OperatorRole.ADMIN;
  const onlyAdmin = (entries: MenuEntry[]) => (admin ? entries : []);
  const groups: MenuGroup[] = [
    { label: "Integraciones", entries: moduleEntries(modules) },
    {
      label: "Operaciones",
      entries: [
        ...onlyAdmin([
          { label: "Panel Principal", icon: LayoutDashboard, to: "/dashboard", exact: true },
        ]),
        { label: "Punto de Venta", icon: ShoppingCart, to: "/dashboard/pos" },
        { label: "Historial de Órdenes", icon: ClipboardClock, to: "/dashboard/orders" },
        {
          label: "Tareas",
          icon: ListTodo,
          to: "/dashboard/tasks",
          ...(pendingTasks > 0 && { badge: pendingTasks }),
        },
      ],
    },
    {
      label: "Catálogo e Inventario",
      entries: onlyAdmin([
        { label: "Catálogo", icon: Package, to: "/dashboard/catalog" },
        { label: "Inventario / Stock", icon: Boxes, to: "/dashboard/inventory" },
        { label: "Catálogos Globales", icon: Blocks, to: "/dashboard/integrations" },
      ]),
    },
    {
      label: "Estrategia",
      entries: onlyAdmin([{ label: "Analíticas", icon: ChartColumn, to: "/dashboard/profit" }]),
    },
    {
      label: "Administración",
      entries: onlyAdmin([
        { label: "Control de Turnos", icon: Banknote },
        { label: "Cajas registradoras", icon: Monitor },
        { label: "Equipo", icon: Users },
        { label: "Sucursales", icon: Store },
        { label: "Plugins", icon: Blocks, to: "/dashboard/plugins" },
      ]),
    },
  ];
  return groups.filter((group) => group.entries.length > 0);
}
