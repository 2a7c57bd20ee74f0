// What the composition layer uses of the back office: its screens, each loaded on first visit.
import { lazyComponent } from "@/ui/lazy-component";

export const DashboardHomePage = lazyComponent(
  () => import("./dashboard/dashboard-home-page"),
  "default",
);
export const FeedbackPage = lazyComponent(() => import("./feedback-page"), "FeedbackPage");
export const PluginsPage = lazyComponent(() => import("./plugins-page"), "PluginsPage");
export const BusinessSettingsPage = lazyComponent(
  () => import("./business-settings-page"),
  "BusinessSettingsPage",
);
export const TablesPage = lazyComponent(() => import("./tables/tables-page"), "default");
export const ProfitPage = lazyComponent(() => import("./profit/profit-page"), "default");
