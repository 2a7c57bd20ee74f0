// What the rest of the front end uses of the catalog: its two screens, each loaded on first
// visit.
import { lazyComponent } from "@/ui/lazy-component";

export const CatalogPage = lazyComponent(() => import("./catalog-page"), "CatalogPage");
export const IntegrationsPage = lazyComponent(
  () => import("./global-catalogs/integrations-page"),
  "IntegrationsPage",
);
