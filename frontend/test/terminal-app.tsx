// Shared set-up of the tests that start the terminal: the backend behind the fetch fake, the
// shell behind the bridge fake, a paired terminal, and the whole front end at a path.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { records } from "./backend-records";
import {
  createMemoryHistory,
  createRootRoute,
  createRouter,
  RouterProvider,
} from "@tanstack/react-router";
import { render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, vi } from "vitest";
import { installBridgeFake, type BridgeFake } from "@/bridge/fake";
import { useOperatorStore, type CurrentOperator } from "@/data/stores/operator-store";
import { useTerminalStore, type TerminalData } from "@/data/stores/terminal-store";
import { createFetchFake, TEST_BACKEND_URL, type Answer, type FakeResponse } from "./fetch-fake";
import { queryClient } from "@/app/query-client";
import { createAppRouter } from "@/app/router";

// The application's one cache outlives a test; its data must not.
afterEach(() => queryClient.clear());

export const REST = `${TEST_BACKEND_URL}/rest/v1`;
export const FUNCTIONS = `${TEST_BACKEND_URL}/functions/v1`;

export const terminal: TerminalData = {
  id: 4,
  name: "Caja 1",
  businessId: 42,
  branchId: 7,
  shopId: 9,
};

export const admin: CurrentOperator = { id: 1, name: "ana gómez", role: "ADMIN" };
export const cashier: CurrentOperator = { id: 2, name: "luis", role: "CASHIER" };

// The platform fetch the backend client ends in, replaced for one test.
export function installBackend() {
  const backend = createFetchFake();
  vi.stubGlobal("fetch", backend.fetch);
  return backend;
}

export interface PairedOptions {
  terminalData?: Partial<TerminalData>;
  operator?: CurrentOperator;
}

// A shell whose settings file holds a pairing, read by the terminal store as at start.
export async function pairTerminal(options: PairedOptions = {}): Promise<BridgeFake> {
  const bridge = installBridgeFake();
  bridge.settingsFile({
    deviceToken: "device-token",
    terminalData: { ...terminal, ...options.terminalData },
  });
  await useTerminalStore.getState().init();
  if (options.operator) useOperatorStore.getState().setOperator(options.operator, "op-token");
  return bridge;
}

export function renderWithQueries(ui: ReactNode) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(<QueryClientProvider client={client}>{ui}</QueryClientProvider>);
}

// The same, within a router of its own, for a component whose links must work; resolves once
// the component is on screen.
export async function renderWithRouter(ui: ReactNode) {
  // The router restores the scroll position; jsdom has no scrolling.
  vi.stubGlobal("scrollTo", () => {});
  const router = createRouter({
    routeTree: createRootRoute({ component: () => <div data-testid="routed">{ui}</div> }),
    history: createMemoryHistory(),
  });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const rendered = render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  await screen.findByTestId("routed");
  return rendered;
}

// How a closed shift reads back: who closed it and what was counted, which a close whose
// answer was lost compares with its own.
export interface ClosedAs {
  closed_by_operator_id: number | null;
  balances: { currency_id: number; counted_amount: number }[];
}

// The terminal's shift lookups: the open shift until it is closed, and the shift that a
// close reads back, CLOSED once closed (as `closedAs` gives it, or by nobody with no count).
export function shiftLookupOf(shiftId: number | null, closedAs: () => ClosedAs | boolean): Answer {
  return (request) => {
    const closed = closedAs();
    if (decodeURIComponent(request.url).includes("select=id,status,closed_at")) {
      const status = closed ? "CLOSED" : "OPEN";
      const count = typeof closed === "object" ? closed : {};
      return { body: shiftId ? [records.closedShift({ id: shiftId, status, ...count })] : [] };
    }
    return {
      body:
        shiftId && !closed
          ? [records.activeShift({ id: shiftId, opened_at: "2025-01-01T10:00:00Z" })]
          : [],
    };
  };
}

export interface TerminalBackend {
  openShift?: number;
  // Replaces the open-shift lookup's answer.
  shiftLookup?: Answer;
  requireCashSession?: FakeResponse;
  modules?: { plugin_code: string; is_active: boolean }[];
  pendingTasks?: number;
  terminalContext?: FakeResponse;
}

// A backend for a paired terminal of business 42, branch 7, whose answers the frame needs.
export function serveTerminal({
  openShift,
  shiftLookup,
  requireCashSession = { body: { require_cash_session: false } },
  modules = [],
  pendingTasks = 0,
  terminalContext = {
    body: { business: { name: "Kiosco Sol", logo: null }, branch: { name: "Centro" } },
  },
}: TerminalBackend = {}) {
  const backend = installBackend();
  backend.route("GET", (url) => url.startsWith(`${REST}/Terminal?select=is_active`), {
    body: { is_active: true, status: "ONLINE", device_token: "device-token" },
  });
  backend.route(
    "GET",
    (url) => url.startsWith(`${REST}/Terminal?select=require_cash_session`),
    requireCashSession,
  );
  backend.route(
    "GET",
    (url) => url.startsWith(`${REST}/PosShift?`),
    shiftLookup ?? shiftLookupOf(openShift ?? null, () => false),
  );
  backend.route("POST", `${REST}/rpc/get_terminal_context`, terminalContext);
  backend.route("GET", (url) => url.startsWith(`${REST}/BusinessModule?`), {
    body: modules.map((module) => records.businessModule({ business_id: 42, ...module })),
  });
  backend.route("GET", (url) => url.startsWith(`${REST}/StockAudit?`), {
    body: Array.from({ length: pendingTasks }, (_, index) =>
      records.pendingTask({ id: index + 1 }),
    ),
  });
  return backend;
}

// The whole front end at `path`, with the terminal paired and the operator signed in.
export async function startApp(
  path: string,
  operator: CurrentOperator | undefined,
  terminalData?: Partial<TerminalData>,
) {
  const bridge = await pairTerminal({ operator, terminalData });
  bridge.handle("plugin:updater|check", () => null);
  // The router restores the scroll position on every navigation; jsdom has no scrolling.
  vi.stubGlobal("scrollTo", () => {});
  const router = createAppRouter(createMemoryHistory({ initialEntries: [path] }));
  render(<RouterProvider router={router} />);
  return { router, bridge };
}
