// The routes above the screens: the root, which holds the start-up gate, "/", which sends
// the operator on by role, and "/dashboard", under which every screen hangs. The dashboard's
// frame draws the menu built from the screen list, so it is attached where the tree is put
// together (routes.tsx), above that list, rather than here, below it.
import type { QueryClient } from "@tanstack/react-query";
import { createRootRouteWithContext, createRoute, Navigate } from "@tanstack/react-router";
import { OperatorRole } from "@/data/domain";
import { useOperatorStore } from "@/data/stores/operator-store";
import { terminalGuard } from "@/session";
import { AppRoot } from "./root";

// What every route's loader can reach: the one query cache, so a loader fills exactly the
// entries its screen's hooks then read.
export interface RouterContext {
  queryClient: QueryClient;
}

export const RootRoute = createRootRouteWithContext<RouterContext>()({ component: AppRoot });

function IndexRedirect() {
  const isAdmin = useOperatorStore((state) => state.currentOperator?.role === OperatorRole.ADMIN);
  return <Navigate to={isAdmin ? "/dashboard" : "/dashboard/pos"} />;
}

export const IndexRoute = createRoute({
  getParentRoute: () => RootRoute,
  path: "/",
  component: IndexRedirect,
});

export const DashboardRoute = createRoute({
  getParentRoute: () => RootRoute,
  path: "/dashboard",
  beforeLoad: terminalGuard,
});
