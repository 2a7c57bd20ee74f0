import { queryOptions, useQuery } from "@tanstack/react-query";
import { createMemoryHistory, createRouter, RouterProvider } from "@tanstack/react-router";
import { render, screen as view } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { admin, pairTerminal, serveTerminal } from "@/test/terminal-app";
import { DashboardRoute, RootRoute } from "./frame-routes";
import { queryClient } from "./query-client";
import { screen } from "./screen";

afterEach(() => vi.unstubAllGlobals());

describe("a screen's loader", () => {
  it("fills the cache with the screen's own query options before the screen paints", async () => {
    serveTerminal();
    const bridge = await pairTerminal({ operator: admin });
    bridge.handle("plugin:updater|check", () => null);
    vi.stubGlobal("scrollTo", () => {});
    const readSearch = vi.fn(async (term: string) => `encontrado: ${term}`);
    const lookup = (businessId: number, term: string) =>
      queryOptions({ queryKey: ["probe", businessId, term], queryFn: () => readSearch(term) });
    const painted: (string | undefined)[] = [];
    function Probe() {
      const { data } = useQuery(lookup(42, "yerba"));
      painted.push(data);
      return <h1>{data}</h1>;
    }
    const probe = screen({
      path: "/probe",
      title: "Prueba",
      subsystem: "pos",
      component: Probe,
      queries: ({ context, search }) => [lookup(context.businessId, String(search.term))],
    });
    const router = createRouter({
      routeTree: RootRoute.addChildren([DashboardRoute.addChildren([probe.route])]),
      context: { queryClient },
      history: createMemoryHistory({ initialEntries: ['/dashboard/probe?term="yerba"'] }),
    });
    render(<RouterProvider router={router} />);

    const heading = await view.findByRole("heading", { name: "encontrado: yerba" });
    expect(heading).toBeInTheDocument();
    expect(painted[0]).toBe("encontrado: yerba");
  });
});
