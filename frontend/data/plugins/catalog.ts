// The optional modules this terminal knows. Which ones a business has switched on lives in
// the backend (`BusinessModule` rows); this list only says what each known code means here:
// its card on the plugins screen and, when it has a screen of its own, its sidebar entry.
import { Utensils, type LucideIcon } from "lucide-react";
import { PluginCode } from "@/data/domain";

export interface PluginCatalogEntry {
  plugin_code: PluginCode;
  name: string;
  short_name: string;
  description: string;
  preview_url: string;
  icon: LucideIcon;
  terminal_path?: string;
}

export const pluginCatalog: readonly PluginCatalogEntry[] = [
  {
    plugin_code: PluginCode.TABLE_MANAGEMENT,
    name: "Gestión de Mesas y Salón",
    short_name: "Mesas",
    description:
      "Activa el plano de mesas de tu salón. Diseña y gestiona tus áreas de atención (salón, terraza, vereda) y toma pedidos asociándolos directamente a las mesas de forma ágil y visual.",
    preview_url: "/images/restaurant-plugin.png",
    icon: Utensils,
    terminal_path: "/dashboard/tables",
  },
];
