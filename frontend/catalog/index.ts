// What the rest of the front end uses of the catalog: its two screens (each loaded on first
// visit), and the plugin card that the back office's plugins screen shares with the global
// catalogs.
import { lazyScreen } from "@/ui/lazy-screen";

export const CatalogPage = lazyScreen(() => import("./catalog-page"), "CatalogPage");
export const IntegrationsPage = lazyScreen(
  () => import("./global-catalogs/integrations-page"),
  "IntegrationsPage",
);
export { PluginCard, type PluginCardEntry } from "./global-catalogs/plugin-card";
