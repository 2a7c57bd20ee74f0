// What the composition layer uses of the back office: its screens, each loaded on first visit.
import { lazyScreen } from "@/ui/lazy-screen";

export const DashboardHomePage = lazyScreen(
  () => import("./dashboard/dashboard-home-page"),
  "default",
);
export const FeedbackPage = lazyScreen(() => import("./feedback-page"), "FeedbackPage");
export const PluginsPage = lazyScreen(() => import("./plugins-page"), "PluginsPage");
export const BusinessSettingsPage = lazyScreen(
  () => import("./business-settings-page"),
  "BusinessSettingsPage",
);
export const TablesPage = lazyScreen(() => import("./tables/tables-page"), "default");
export const ProfitPage = lazyScreen(() => import("./profit/profit-page"), "default");
