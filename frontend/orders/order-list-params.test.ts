import { describe, expect, it } from "vitest";
import type { OrderListRow } from "@/data/orders/types";
import {
  branchRows,
  formatOrderDate,
  getCustomerDisplayName,
  orderListParams,
  paymentTone,
  type OrderFilters,
} from "./order-list-params";

const defaults: OrderFilters = {
  searchQuery: "",
  statusFilter: "all",
  paymentStatusFilter: "all",
  dayFilter: "",
  channelFilter: "terminal:4",
  pageIndex: 0,
  pageSize: 20,
};

describe("order list request", () => {
  it.each<[string, Partial<OrderFilters>, object]>([
    ["the first visit", {}, { terminalId: 4 }],
    ["all channels", { channelFilter: "all" }, {}],
    ["a web store", { channelFilter: "shop:3" }, { resourceId: 3 }],
    ["a status", { statusFilter: "READY" }, { terminalId: 4, status: "READY" }],
    [
      "a payment state",
      { paymentStatusFilter: "partial" },
      { terminalId: 4, paymentStatus: "partial" },
    ],
    [
      "a day",
      { dayFilter: "2026-03-14T03:00:00.000Z" },
      { terminalId: 4, day: "2026-03-14T03:00:00.000Z" },
    ],
    [
      "a search on page 3",
      { searchQuery: "205", pageIndex: 2 },
      { terminalId: 4, searchQuery: "205" },
    ],
  ])("%s", (_, filters, expected) => {
    const { pageIndex = 0 } = filters;
    expect(orderListParams(42, { ...defaults, ...filters })).toEqual({
      businessId: 42,
      ...expected,
      pageIndex,
      pageSize: 20,
    });
  });
});

describe("the terminal's branch", () => {
  const row = (id: number, shopId: number | null, terminalId: number | null) =>
    ({ id, shopId, terminalId }) as OrderListRow;
  const page = { totalCount: 137, data: [row(1, 1, 4), row(2, 8, null), row(3, 8, 5)] };
  const scope = { fixedBranchId: 7, shopIds: [1], terminalIds: [4, 5] };

  it.each<[string, string, number[], number]>([
    // Older orders stay reachable: the server's total drives the pager.
    ["a terminal of the branch keeps the server's total", "terminal:4", [1, 2, 3], 137],
    ["a shop of the branch keeps the server's total", "shop:1", [1, 2, 3], 137],
    ["all channels keep the branch's rows of the page", "all", [1, 3], 2],
    ["another branch's terminal is cut to the branch", "terminal:9", [1, 3], 2],
  ])("%s", (_, channel, ids, total) => {
    const result = branchRows(page, channel, scope);
    expect(result.rows.map((kept) => kept.id)).toEqual(ids);
    expect(result.total).toBe(total);
  });

  it("shows everything without a fixed branch, and nothing before the answer", () => {
    expect(branchRows(page, "all", { ...scope, fixedBranchId: null }).total).toBe(137);
    expect(branchRows(undefined, "all", scope)).toEqual({ rows: [], total: 0 });
  });
});

describe("row texts", () => {
  it.each<[unknown, string]>([
    [null, "Fecha desconocida"],
    ["", "Fecha desconocida"],
    ["not a date", "Fecha inválida"],
    [new Date(2026, 2, 4, 21, 5), "04 mar 2026, 21:05"],
  ])("formatOrderDate(%s)", (value, text) => {
    expect(formatOrderDate(value)).toBe(text);
  });

  it.each<[unknown, string]>([
    [null, "Consumidor Final"],
    [[{ fullName: " Ana Paz " }], "Ana Paz"],
    [{ name: "Luis" }, "Luis"],
    [{ fullName: "", name: "" }, "Consumidor Final"],
  ])("getCustomerDisplayName(%j)", (customer, text) => {
    expect(getCustomerDisplayName(customer)).toBe(text);
  });

  it.each<[number, number, string]>([
    [1000, 0, "unpaid"],
    [1000, 400, "partial"],
    [1000, 1500, "paid"],
    [0, 0, "paid"],
  ])("total %d paid %d is %s", (total, paid, tone) => {
    expect(paymentTone(total, paid)).toBe(tone);
  });
});
