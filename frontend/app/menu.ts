// What the sidebar offers an operator: the screens of the list that have a menu place and
// that the operator's role may open, the switched-on modules' screens, and the entries only
// the web administration panel may change (locked).
import { Banknote, Monitor, Store, Users, type LucideIcon } from "lucide-react";
import { OperatorRole } from "@/data/domain";
import { pluginCatalog } from "@/data/plugins/catalog";
import type { MenuGroupLabel } from "./screen";
import { screens, type ScreenPath } from "./screens";

export interface MenuEntry {
  label: string;
  icon: LucideIcon;
  // Absent for a locked entry.
  to?: ScreenPath;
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

const GROUPS: readonly MenuGroupLabel[] = [
  "Operaciones",
  "Catálogo e Inventario",
  "Estrategia",
  "Administración",
];

// What the web administration panel manages, shown to an admin ahead of the group's screens.
const LOCKED_ENTRIES: Partial<Record<MenuGroupLabel, MenuEntry[]>> = {
  Administración: [
    { label: "Control de Turnos", icon: Banknote },
    { label: "Cajas registradoras", icon: Monitor },
    { label: "Equipo", icon: Users },
    { label: "Sucursales", icon: Store },
  ],
};

const TASKS: ScreenPath = "/dashboard/tasks";

// One entry per switched-on module that the catalog knows and that has a screen here.
function moduleEntries(modules: readonly ModuleRow[]): MenuEntry[] {
  return pluginCatalog.flatMap((plugin) => {
    const active = modules.some((row) => row.plugin_code === plugin.plugin_code && row.is_active);
    const target = screens.find((entry) => entry.to === plugin.terminal_path);
    return active && target ? [{ label: plugin.short_name, icon: plugin.icon, to: target.to }] : [];
  });
}

export function menuGroups(
  role: string | undefined,
  modules: readonly ModuleRow[],
  pendingTasks: number,
): MenuGroup[] {
  const admin = role === OperatorRole.ADMIN;
  const screenEntries = (group: MenuGroupLabel): MenuEntry[] =>
    screens.flatMap(({ menu, access, title, to }) =>
      menu?.group === group && (admin || access === "everyone")
        ? [
            {
              label: title,
              icon: menu.icon,
              to,
              ...(menu.exact && { exact: true }),
              ...(to === TASKS && pendingTasks > 0 && { badge: pendingTasks }),
            },
          ]
        : [],
    );
  const groups: MenuGroup[] = [
    { label: "Integraciones", entries: moduleEntries(modules) },
    ...GROUPS.map((label) => ({
      label,
      entries: [...(admin ? (LOCKED_ENTRIES[label] ?? []) : []), ...screenEntries(label)],
    })),
  ];
  return groups.filter((group) => group.entries.length > 0);
}
