// Shared set-up of the inventory screen tests: a backend of two branches with a few stock
// rows behind the fetch fake, the screen rendered over it, and the jsdom gaps that Radix's
// select needs filled.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { records } from "@/test/backend-records";
import { render, screen, within } from "@testing-library/react";
import userEvent, { type UserEvent } from "@testing-library/user-event";
import { toast, Toaster } from "sonner";
import { afterEach, beforeAll } from "vitest";
import type { BranchStockRow, InventoryActivity } from "@/data/inventory/types";
import { createFetchFake, createTestClient, type Answer, type FetchFake } from "@/test/fetch-fake";
import { InventoryView, type InventoryViewProps } from "./inventory-page";

beforeAll(() => {
  Element.prototype.hasPointerCapture ??= () => false;
  Element.prototype.releasePointerCapture ??= () => undefined;
  Element.prototype.scrollIntoView ??= () => undefined;
});

// Toasts live in the toast library's own store, which outlives a test.
afterEach(() => {
  toast.dismiss();
});

export const USER_ID = "u-1";

export function stockRow(
  itemId: number,
  name: string,
  overrides: Partial<BranchStockRow> & { base_unit?: string } = {},
): BranchStockRow {
  const { base_unit = "UNIT", ...row } = overrides;
  return {
    branch_id: 7,
    item_id: itemId,
    current_stock: 10,
    allow_negative_stock: false,
    is_active: true,
    reorder_level: null,
    item: { id: itemId, name, base_unit, category: null },
    ...row,
  };
}

export const COCA = stockRow(1, "Coca-Cola");
export const QUESO = stockRow(4, "Queso Cremoso", { base_unit: "GRAM", current_stock: 4750 });
export const ACEITE = stockRow(11, "Aceite de Oliva", { current_stock: 0 });

export interface InventoryBackend {
  branches?: { id: number; name: string }[];
  rows?: BranchStockRow[];
  activity?: InventoryActivity[];
  /** The most rows one read answers, as the backend caps an unpaged read. */
  rowCap?: number;
  /** Tables whose reads fail while they are listed here. */
  down?: Set<string>;
  /** Answers to a search of the business's items wait for it. */
  searchAnswered?: Promise<void>;
  /** Answers of the test's own, ahead of the usual ones: [method, URL pattern, answer]. */
  answers?: [method: string, url: RegExp, answer: Answer][];
}

// A page read (offset and limit) of the rows whose name holds the searched text (the column
// `column` as "ilike.%text%"), with the total of those.
function pageOf<Row>(url: string, rows: Row[], column: string, nameOf: (row: Row) => string) {
  const query = new URL(url).searchParams;
  const searched = /^ilike\.%(.*)%$/.exec(query.get(column) ?? "")?.[1]?.toLowerCase() ?? "";
  const found = rows.filter((row) => nameOf(row).toLowerCase().includes(searched));
  const offset = Number(query.get("offset"));
  const page = found.slice(offset, offset + Number(query.get("limit")));
  return {
    body: page,
    headers: { "content-range": `${offset}-${offset + page.length - 1}/${found.length}` },
  };
}

// Every read the screen makes, answered; writes succeed with an empty answer.
export function serveInventory(
  fake: FetchFake,
  {
    branches = [
      { id: 7, name: "Centro" },
      { id: 8, name: "Norte" },
    ],
    rows = [],
    activity = [],
    rowCap = rows.length,
    down = new Set(),
    searchAnswered,
    answers = [],
  }: InventoryBackend,
) {
  for (const [method, url, answer] of answers) fake.route(method, url, answer);
  const path = (name: string) => new RegExp(`/rest/v1/${name}\\?`);
  for (const table of ["BranchItem", "Item"]) {
    fake.route("GET", (url) => down.has(table) && path(table).test(url), {
      status: 500,
      body: { message: "server down" },
    });
  }
  fake.route("GET", path("Branch"), {
    body: branches.map((branch) => records.branchWithShops({ ...branch, business_id: 42 })),
  });
  // A page read gets its slice; a read of chosen items (item_id=in.(…)) their rows; the full
  // read every row up to the cap.
  fake.route("GET", path("BranchItem"), (request) => {
    const query = new URL(request.url).searchParams;
    const chosen = /^in\.\((.*)\)$/.exec(query.get("item_id") ?? "");
    if (chosen) {
      const ids = (chosen[1] ?? "").split(",").map(Number);
      return { body: rows.filter((row) => ids.includes(row.item_id)) };
    }
    if (!query.has("offset")) return { body: rows.slice(0, rowCap) };
    return pageOf(request.url, rows, "item.name", (row) => row.item.name);
  });
  const items = rows.map(({ item }) =>
    records.adminItem({
      id: item.id,
      name: item.name,
      base_unit: item.base_unit === "GRAM" ? "GRAM" : "UNIT",
    }),
  );
  fake.route("GET", path("Item"), async (request) => {
    if (new URL(request.url).searchParams.has("name")) await searchAnswered;
    return pageOf(request.url, items, "name", (row) => row.name);
  });
  fake.route("GET", path("PosOperator"), {
    body: [records.operator({ id: 2, business_id: 42, name: "Carlos" })],
  });
  fake.route("GET", path("StockAudit"), {
    body: activity.filter((entry) => entry.activity_type === "AUDIT"),
  });
  fake.route("GET", path("StockTransaction"), {
    body: activity.filter((entry) => entry.activity_type === "TRANSACTION"),
  });
  fake.route("POST", /\/rest\/v1\/rpc\//, { body: null });
  fake.route("POST", path("StockAudit"), { status: 201, body: records.stockAudit({ id: 55 }) });
  fake.route("POST", path("StockAuditItem"), { status: 201 });
  fake.route("PATCH", /\/rest\/v1\//, { status: 204 });
}

export function renderInventory(
  backend: InventoryBackend = {},
  props: Partial<InventoryViewProps> = {},
): { fake: FetchFake; user: UserEvent } {
  const fake = createFetchFake();
  serveInventory(fake, backend);
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={queryClient}>
      <InventoryView
        client={createTestClient(fake)}
        businessId={42}
        defaultBranchId={7}
        userId={USER_ID}
        operatorId={1}
        {...props}
      />
      <Toaster />
    </QueryClientProvider>,
  );
  return { fake, user: userEvent.setup() };
}

// The bodies of the backend function calls made so far, by function name.
export function rpcCalls(fake: FetchFake, name: string): unknown[] {
  return fake.requests
    .filter((request) => request.method === "POST" && request.url.endsWith(`/rpc/${name}`))
    .map((request) => request.body);
}

export async function choose(user: UserEvent, selectName: string, option: string) {
  await user.click(screen.getByRole("combobox", { name: selectName }));
  await user.click(screen.getByRole("option", { name: option }));
}

export async function openRowAction(user: UserEvent, itemName: string, action: string) {
  await user.click(await screen.findByRole("button", { name: `Acciones de ${itemName}` }));
  await user.click(screen.getByRole("menuitem", { name: action }));
}

export function dialogNamed(name: string) {
  return within(screen.getByRole("dialog", { name }));
}
