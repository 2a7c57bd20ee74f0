// The order list's state: filters, page and selection. The search box is debounced: the
// request follows 300 ms after the last key and starts again at the first page.
import { useEffect, useState } from "react";
import type { OrderListRow } from "@/data/orders/types";
import type { OrderChannelFilter, OrderFilters, OrderPaymentFilter } from "./order-list-params";

export const SEARCH_DEBOUNCE_MS = 300;
export const PAGE_SIZE = 20;

export function useOrdersListState(defaultChannelFilter: OrderChannelFilter) {
  const [searchInput, setSearchInput] = useState("");
  const [searchQuery, setSearchQuery] = useState("");
  const [statusFilter, setStatusFilter] = useState("all");
  const [paymentStatusFilter, setPaymentStatusFilter] = useState<OrderPaymentFilter>("all");
  const [dayFilter, setDayFilter] = useState("");
  const [channelFilter, setChannelFilter] = useState<OrderChannelFilter>(defaultChannelFilter);
  const [pageIndex, setPageIndex] = useState(0);
  const [selectedOrder, setSelectedOrder] = useState<OrderListRow | null>(null);
  const [isMassActionPending, setIsMassActionPending] = useState(false);

  useEffect(() => {
    // Only typing restarts the list: the first render must not undo a page change.
    if (searchInput === searchQuery) return;
    const timer = setTimeout(() => {
      setSearchQuery(searchInput);
      setPageIndex(0);
    }, SEARCH_DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [searchInput, searchQuery]);

  const filters: OrderFilters = {
    searchQuery,
    statusFilter,
    paymentStatusFilter,
    dayFilter,
    channelFilter,
    pageIndex,
    pageSize: PAGE_SIZE,
  };

  return {
    filters,
    searchInput,
    setSearchInput,
    setStatusFilter,
    setPaymentStatusFilter,
    setDayFilter,
    setChannelFilter,
    setPageIndex,
    selectedOrder,
    setSelectedOrder,
    isMassActionPending,
    setIsMassActionPending,
  };
}

export type OrdersListState = ReturnType<typeof useOrdersListState>;
