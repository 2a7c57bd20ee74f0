import { createRouter, type RouterHistory } from "@tanstack/react-router";
import { queryClient } from "./query-client";
import { RouteError } from "./route-error";
import { RouteNotFound } from "./route-not-found";
import { routeTree } from "./routes";

// The browser's history by default; tests start at a path of their own.
export function createAppRouter(history?: RouterHistory) {
  return createRouter({
    routeTree,
    context: { queryClient },
    // Any route without one of its own, the frame's guard included.
    defaultErrorComponent: RouteError,
    defaultNotFoundComponent: RouteNotFound,
    ...(history && { history }),
  });
}

export const router = createAppRouter();

declare module "@tanstack/react-router" {
  interface Register {
    router: typeof router;
  }
}
