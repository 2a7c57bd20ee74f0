// The route tree: "/" sends the operator on by role; every screen of the list lives under
// the "/dashboard" frame.
import { DashboardRoute, IndexRoute, RootRoute } from "./frame-routes";
import { screens } from "./screens";

export const routeTree = RootRoute.addChildren([
  IndexRoute,
  DashboardRoute.addChildren(screens.map((entry) => entry.route)),
]);
