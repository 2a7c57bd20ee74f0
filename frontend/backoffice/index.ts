// What the composition layer uses of the back office: its screens, each loaded on first visit.
import { lazyScreen } from "./lazy-screen";

export const DashboardHomePage = lazyScreen(() => import("./dashboard/dashboard-home-page"));
export const FeedbackPage = lazyScreen(() =>
  import("./feedback-page").then((module) => ({ default: module.FeedbackPage })),
);
export const PluginsPage = lazyScreen(() =>
  import("./plugins-page").then((module) => ({ default: module.PluginsPage })),
);
export const BusinessSettingsPage = lazyScreen(() =>
  import("./business-settings-page").then((module) => ({ default: module.BusinessSettingsPage })),
);
export const TablesPage = lazyScreen(() => import("./tables/tables-page"));
export const ProfitPage = lazyScreen(() => import("./profit/profit-page"));
