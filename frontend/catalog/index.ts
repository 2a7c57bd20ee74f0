// What the rest of the front end uses of the catalog: its two screens, and the plugin card
// that the back office's plugins screen shares with the global catalogs.
export { CatalogPage } from "./catalog-page";
export { IntegrationsPage } from "./global-catalogs/integrations-page";
export { PluginCard, type PluginCardEntry } from "./global-catalogs/plugin-card";
