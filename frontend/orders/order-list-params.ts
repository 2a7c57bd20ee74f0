// The order list's filters as the backend call takes them, and the texts its rows show.
import { format } from "date-fns";
import { es } from "date-fns/locale";
import type { OrderListParams, OrderListRow } from "@/data/orders/types";

export type OrderChannelFilter = string; // "all", "shop:" + id or "terminal:" + id
export type OrderPaymentFilter = "all" | "paid" | "unpaid" | "partial";

export interface OrderFilters {
  searchQuery: string;
  statusFilter: string;
  paymentStatusFilter: OrderPaymentFilter;
  // ISO-8601 UTC text of the chosen day's local midnight, or empty.
  dayFilter: string;
  channelFilter: OrderChannelFilter;
  pageIndex: number;
  pageSize: number;
}

export function parseChannel(channel: OrderChannelFilter): {
  resourceId?: number;
  terminalId?: number;
} {
  const [kind, id] = channel.split(":");
  const value = Number(id);
  if (!id || !Number.isFinite(value)) return {};
  if (kind === "shop") return { resourceId: value };
  if (kind === "terminal") return { terminalId: value };
  return {};
}

// Filters left at "all" or empty are not sent.
export function orderListParams(businessId: number, filters: OrderFilters): OrderListParams {
  return {
    businessId,
    ...parseChannel(filters.channelFilter),
    ...(filters.statusFilter !== "all" ? { status: filters.statusFilter } : {}),
    ...(filters.paymentStatusFilter !== "all"
      ? { paymentStatus: filters.paymentStatusFilter }
      : {}),
    ...(filters.dayFilter ? { day: filters.dayFilter } : {}),
    ...(filters.searchQuery ? { searchQuery: filters.searchQuery } : {}),
    pageIndex: filters.pageIndex,
    pageSize: filters.pageSize,
  };
}

export interface BranchScope {
  // The terminal's branch; none shows the business's whole list.
  fixedBranchId: number | null;
  shopIds: number[];
  terminalIds: number[];
}

// The rows of the terminal's branch and the total the pager counts. When the channel filter
// already names a shop or terminal of the branch, every row the server sends belongs to it,
// so the server's total holds and older pages stay reachable; only the business-wide view
// has to be cut down to the branch, page by page.
export function branchRows(
  page: { totalCount: number; data: OrderListRow[] } | undefined,
  channel: OrderChannelFilter,
  scope: BranchScope,
): { rows: OrderListRow[]; total: number } {
  const rows = page?.data ?? [];
  const total = page?.totalCount ?? 0;
  if (scope.fixedBranchId === null) return { rows, total };
  const { resourceId, terminalId } = parseChannel(channel);
  const narrowedToBranch =
    (resourceId !== undefined && scope.shopIds.includes(resourceId)) ||
    (terminalId !== undefined && scope.terminalIds.includes(terminalId));
  if (narrowedToBranch) return { rows, total };
  const kept = rows.filter(
    (row) =>
      (row.shopId !== null && scope.shopIds.includes(row.shopId)) ||
      (row.terminalId !== null && scope.terminalIds.includes(row.terminalId)),
  );
  return { rows: kept, total: kept.length };
}

export function formatOrderDate(value: unknown): string {
  if (value === null || value === undefined || value === "") return "Fecha desconocida";
  const date = new Date(value as string | number | Date);
  if (Number.isNaN(date.getTime())) return "Fecha inválida";
  return format(date, "dd MMM yyyy, HH:mm", { locale: es });
}

type CustomerName = { fullName?: string | null; name?: string | null } | null | undefined;

export function getCustomerDisplayName(customer: unknown): string {
  const first = (Array.isArray(customer) ? customer[0] : customer) as CustomerName;
  const name = (first?.fullName || first?.name || "").trim();
  return name || "Consumidor Final";
}

export function firstStatusName(status: unknown): string {
  const first = (Array.isArray(status) ? status[0] : status) as { name?: string } | null;
  return first?.name || "PENDING";
}

export type PaymentTone = "unpaid" | "partial" | "paid";

export function paymentTone(total: number, paid: number): PaymentTone {
  if (paid === 0 && total > 0) return "unpaid";
  if (paid < total) return "partial";
  return "paid";
}
