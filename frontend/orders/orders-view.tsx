// The order list: filters, one server page of the business's orders as this terminal's
// branch sees them, bulk status changes and the pager.
import { useQuery } from "@tanstack/react-query";
import { FileText } from "lucide-react";
import { useEffect, useState } from "react";
import type { BackendClient } from "@/data/client";
import { useBranchesWithShops } from "@/data/branch/hooks";
import { useOrders } from "@/data/orders/hooks";
import type { OrderListRow } from "@/data/orders/types";
import { terminalsQuery } from "@/data/terminal/hooks";
import { EmptyState } from "@/ui/empty-state";
import { QueryState } from "@/ui/query-state";
import {
  Pagination,
  PaginationContent,
  PaginationItem,
  PaginationNext,
  PaginationPrevious,
} from "@/ui/pagination";
import { BulkStatusBar } from "./bulk-status-bar";
import { OrderDetailPanel, type OrderDetailPanelProps } from "./order-detail-panel";
import { OrderFilterBar } from "./order-filter-bar";
import { branchRows, orderListParams } from "./order-list-params";
import { OrdersTable } from "./orders-table";
import { useOrdersListState } from "./use-orders-list-state";

export interface OrdersViewProps extends Omit<
  OrderDetailPanelProps,
  "client" | "orderId" | "onClose"
> {
  client: BackendClient;
  businessId: number;
  initialOrderId: number | null;
  onOrderSelectChange: (orderId: number | null) => void;
  fixedBranchId: number | null;
  defaultChannelFilter: string;
}

export function OrdersView({
  client,
  businessId,
  initialOrderId,
  onOrderSelectChange,
  fixedBranchId,
  defaultChannelFilter,
  ...panelProps
}: OrdersViewProps) {
  const state = useOrdersListState(defaultChannelFilter);
  const [selectedIds, setSelectedIds] = useState<Set<number>>(() => new Set());
  const orders = useOrders(client, orderListParams(businessId, state.filters));
  const branches = useBranchesWithShops(client, businessId).data ?? [];
  const terminals = useQuery(terminalsQuery(client, businessId)).data ?? [];
  const branch = branches.find((candidate) => candidate.id === fixedBranchId);
  const { rows, total } = branchRows(orders.data, state.filters.channelFilter, {
    fixedBranchId,
    shopIds: branch?.shops.map((shop) => shop.id) ?? [],
    terminalIds: terminals
      .filter((terminal) => terminal.branch_id === fixedBranchId)
      .map((terminal) => terminal.id),
  });
  const pageCount = Math.ceil(total / state.filters.pageSize);
  const { pageIndex } = state.filters;

  // The route's order opens when it is on the page; without one the selection clears. A
  // refetch that takes the open order off the page (its status changed under a status filter,
  // say) leaves its panel open: only the operator closes it.
  const { setSelectedOrder } = state;
  useEffect(() => {
    if (initialOrderId === null) {
      setSelectedOrder(null);
      return;
    }
    const routeRow = rows.find((row) => row.id === initialOrderId);
    if (routeRow) setSelectedOrder(routeRow);
    // Follows the page's rows, not every render's new array.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [orders.data, initialOrderId, setSelectedOrder]);

  const openDetail = (row: OrderListRow) => {
    state.setSelectedOrder(row);
    onOrderSelectChange(row.id);
  };
  const closeDetail = () => {
    state.setSelectedOrder(null);
    onOrderSelectChange(null);
  };

  return (
    <div className="@container flex flex-col gap-4">
      <div>
        <h1 className="text-2xl font-bold">Órdenes</h1>
        <p className="text-muted-foreground">
          Administra los pedidos y revisa el historial de transacciones.
        </p>
      </div>
      <OrderFilterBar
        client={client}
        businessId={businessId}
        fixedBranchId={fixedBranchId}
        state={state}
      />
      <BulkStatusBar
        client={client}
        businessId={businessId}
        selectedIds={selectedIds}
        total={total}
        isPending={state.isMassActionPending}
        onPendingChange={state.setIsMassActionPending}
        onClearSelection={() => setSelectedIds(new Set())}
      />
      <QueryState
        read={orders}
        loading={<p className="p-8 text-center text-muted-foreground">Cargando órdenes...</p>}
        failure="Error al cargar las órdenes."
        isEmpty={rows.length === 0}
        empty={
          <EmptyState
            variant="minimal"
            icon={FileText}
            title="No se encontraron órdenes"
            description="No hay pedidos registrados en este período o filtros seleccionados."
          />
        }
      >
        <OrdersTable
          rows={rows}
          selectedIds={selectedIds}
          onSelectedIdsChange={setSelectedIds}
          paymentFilter={state.filters.paymentStatusFilter}
          onPaymentFilterChange={state.setPaymentStatusFilter}
          statusFilter={state.filters.statusFilter}
          onStatusFilterChange={state.setStatusFilter}
          onOpenDetail={openDetail}
        />
      </QueryState>
      <OrderDetailPanel
        client={client}
        orderId={state.selectedOrder?.id ?? null}
        onClose={closeDetail}
        {...panelProps}
      />
      {pageCount > 1 && (
        <Pagination>
          <PaginationContent>
            <PaginationItem>
              <PaginationPrevious
                disabled={pageIndex === 0}
                onClick={() => state.setPageIndex(pageIndex - 1)}
              />
            </PaginationItem>
            <PaginationItem className="px-3 text-sm">
              Página {pageIndex + 1} de {pageCount}
            </PaginationItem>
            <PaginationItem>
              <PaginationNext
                disabled={pageIndex + 1 >= pageCount}
                onClick={() => state.setPageIndex(pageIndex + 1)}
              />
            </PaginationItem>
          </PaginationContent>
        </Pagination>
      )}
    </div>
  );
}
