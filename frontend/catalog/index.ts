// What the rest of the front end uses of the catalog: its two screens.
export { CatalogPage } from "./catalog-page";
export { IntegrationsPage } from "./global-catalogs/integrations-page";
