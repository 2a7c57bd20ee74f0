// How an entry of the screen list becomes a route below the dashboard frame: its path, its
// search parameters (JSON in the query string, validated by the entry's schema), its guard,
// the data it loads before it paints, and its access rule around its component (a
// placeholder with its title until the subsystem's screen is wired in).
import type { QueryClient } from "@tanstack/react-query";
import { createRoute } from "@tanstack/react-router";
import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import type { z } from "zod";
import type { DashboardContext } from "@/session";
import { DashboardRoute } from "./frame-routes";
import { RouteError } from "./route-error";
import { adminOnly, placeholder } from "./screen-access";

// A screen takes no props; what it shows comes from its route and the stores.
type ScreenComponent = (props: Record<string, never>) => ReactNode;

// The front-end folder that owns a screen's behaviour.
export type Subsystem =
  "pos" | "orders" | "inventory" | "backoffice" | "catalog" | "printing" | "shifts";

// Who may see a screen: everybody, an "ADMIN" operator only (anyone else is sent to "/"
// without a word), or an admin only with a message saying why to anyone else (who is sent
// to "/dashboard").
export type Access = "everyone" | "admin" | { deniedMessage: string };

export type MenuGroupLabel =
  "Operaciones" | "Catálogo e Inventario" | "Estrategia" | "Administración";

// Where a screen sits in the sidebar: its group (entries keep the screen list's order), its
// icon, and whether it is active on an exact match of its path only. Its label is the
// screen's title; an entry shows to whoever the screen's access lets in.
export interface MenuPlacement {
  group: MenuGroupLabel;
  icon: LucideIcon;
  exact?: boolean;
}

// The query options a loader fills before the screen paints; the screen reads the same
// options through its hooks, so it finds them in the cache.
export interface PreloadedQuery {
  queryKey: readonly unknown[];
  queryFn?: unknown;
}

export interface ScreenLoad<TSearch> {
  context: DashboardContext;
  search: TSearch;
}

export interface ScreenOptions<TPath extends string, TSearch extends object> {
  // Below "/dashboard".
  path: TPath;
  // The placeholder's heading and the sidebar label.
  title: string;
  subsystem: Subsystem;
  // The subsystem's screen, from its public entry; absent until it lands.
  component?: ScreenComponent;
  access?: Access;
  search?: z.ZodType<TSearch, unknown>;
  beforeLoad?: () => void | Promise<void>;
  queries?: (load: ScreenLoad<TSearch>) => readonly PreloadedQuery[];
  menu?: MenuPlacement;
}

function guarded(Screen: ScreenComponent, access: Access): ScreenComponent {
  if (access === "everyone") return Screen;
  return adminOnly(Screen, access === "admin" ? undefined : access.deniedMessage);
}

// Every search parameter as it came: a screen without a schema reads its own.
const unvalidated = (search: Record<string, unknown>) => search;

// Fills the cache before the screen paints, as `ensureQueryData` did: cached data is used as
// it stands (the screen's hooks refresh it by their own rules), missing data is fetched.
async function preload(queryClient: QueryClient, queries: readonly PreloadedQuery[]) {
  await Promise.all(
    queries.map((options) =>
      queryClient.query({
        ...(options as Parameters<QueryClient["query"]>[0]),
        staleTime: "static",
      }),
    ),
  );
}

export function screen<
  const TPath extends string,
  TSearch extends object = Record<string, unknown>,
>(options: ScreenOptions<TPath, TSearch>) {
  const { path, title, component, access = "everyone", search, beforeLoad, queries } = options;
  const route = createRoute({
    getParentRoute: () => DashboardRoute,
    // A failing screen (bad search parameters, a guard's backend error) says so in its own
    // place, inside the frame.
    errorComponent: RouteError,
    path,
    validateSearch: (raw: Record<string, unknown>): TSearch =>
      search ? search.parse(raw) : (unvalidated(raw) as TSearch),
    beforeLoad,
    // The search parameters are the loader's dependencies: new ones load again.
    loaderDeps: queries ? ({ search: current }) => current : undefined,
    loader: queries
      ? ({ context, deps }) =>
          preload(
            context.queryClient,
            queries({
              context: { businessId: context.businessId, branchId: context.branchId },
              search: deps as TSearch,
            }),
          )
      : undefined,
    component: guarded(component ?? placeholder(title), access),
  });
  // The path links take: the route knows it only once a router has taken the tree in.
  const to = `/dashboard${path}`.replace(/\/$/, "") as (typeof route)["to"];
  return { ...options, access, route, to };
}
