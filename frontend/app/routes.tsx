// The route tree: "/" sends the operator on by role; every screen of the list lives under
// the "/dashboard" frame.
import { DashboardRoute, IndexRoute, RootRoute } from "./frame-routes";
import { DashboardLayout } from "./layout/dashboard-layout";
import { screens } from "./screens";

export const routeTree = RootRoute.addChildren([
  IndexRoute,
  DashboardRoute.update({ component: DashboardLayout }).addChildren(
    screens.map((entry) => entry.route),
  ),
]);
