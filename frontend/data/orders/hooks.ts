import { queryOptions, useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { isPresentId, type MaybeId } from "@/data/ids";
import { useInvalidatingMutation } from "@/data/mutations";
import { idQuery } from "@/data/queries";
import { shiftKeys } from "@/data/shifts/keys";
import { orderKeys } from "./keys";
import {
  bulkUpdateOrderStatuses,
  cancelOrder,
  completePosOrder,
  createPosOrder,
  createPrintJob,
  dispatchOrder,
  getOrderById,
  getOrderPayments,
  listOrders,
  startOrder,
} from "./service";
import type {
  BulkStatusChange,
  CompleteOrderParams,
  DispatchOrderParams,
  NewOrderPrintJob,
  OrderDetail,
  OrderListPage,
  OrderListParams,
} from "./types";

export function ordersQuery(client: BackendClient, params: OrderListParams) {
  return queryOptions({
    queryKey: [
      ...orderKeys.filters(params),
      params.pageIndex,
      params.pageSize,
      params.searchQuery,
    ] as const,
    queryFn: () => listOrders(client, params),
    enabled: isPresentId(params.businessId),
  });
}

export function useOrders(client: BackendClient, params: OrderListParams) {
  return useQuery(ordersQuery(client, params));
}

export const orderDetailQuery = idQuery(orderKeys.detail, getOrderById);

export function useOrderDetail(client: BackendClient, orderId: MaybeId) {
  return useQuery(orderDetailQuery(client, orderId));
}

export const orderPaymentsQuery = idQuery(orderKeys.payments, getOrderPayments);

export function useOrderPayments(client: BackendClient, orderId: MaybeId) {
  return useQuery(orderPaymentsQuery(client, orderId));
}

export function useCreatePosOrder(client: BackendClient) {
  return useInvalidatingMutation(
    (params: DispatchOrderParams) => createPosOrder(client, params),
    ({ shiftId }) => [
      orderKeys.list,
      ...(shiftId ? [shiftKeys.activeCurrencies(shiftId), shiftKeys.detail(shiftId)] : []),
    ],
  );
}

export function useStartOrder(client: BackendClient) {
  return useInvalidatingMutation(
    ({ orderId, businessId }: { orderId: number; businessId: number }) =>
      startOrder(client, orderId, businessId),
    [orderKeys.all],
  );
}

export function useDispatchOrder(client: BackendClient) {
  return useInvalidatingMutation(
    ({ orderId, businessId }: { orderId: number; businessId: number }) =>
      dispatchOrder(client, orderId, businessId),
    [orderKeys.all],
  );
}

export function useCompletePosOrder(client: BackendClient) {
  return useInvalidatingMutation(
    (params: CompleteOrderParams) => completePosOrder(client, params),
    [orderKeys.all],
  );
}

export interface CancelOrderVariables {
  orderId: number;
  businessId: number;
  operatorId?: number | null;
  cancelReason?: string | null;
}

export function useCancelOrder(client: BackendClient) {
  return useInvalidatingMutation(
    ({ orderId, businessId, operatorId, cancelReason }: CancelOrderVariables) =>
      cancelOrder(client, orderId, businessId, operatorId, cancelReason),
    [orderKeys.all],
  );
}

export function useBulkUpdateOrderStatuses(client: BackendClient) {
  return useInvalidatingMutation(
    (change: BulkStatusChange) => bulkUpdateOrderStatuses(client, change),
    [orderKeys.all],
  );
}

// The list shows a job as printed as soon as it is queued. A row that records a failed
// print is no such job: it leaves the flags as they were.
function withPrintedFlag(page: OrderListPage | undefined, row: NewOrderPrintJob) {
  if (!page || row.status === "FAILED") return page;
  return {
    ...page,
    data: page.data.map((order) =>
      order.id !== row.order_id
        ? order
        : {
            ...order,
            printStatus: {
              ...order.printStatus,
              ...(row.job_type === "COMANDA" ? { comandaPrinted: true } : {}),
              ...(row.job_type === "CUSTOMER_RECEIPT" ? { receiptPrinted: true } : {}),
            },
          },
    ),
  };
}

function withQueuedJob(detail: OrderDetail, row: NewOrderPrintJob): OrderDetail {
  const placeholder = {
    id: -Math.floor(Math.random() * 1_000_000_000) - 1,
    job_type: row.job_type,
    status: row.status ?? "PENDING",
    created_at: new Date().toISOString(),
    printed_at: null,
    error_log: null,
  };
  return { ...detail, print_jobs: [placeholder, ...(detail.print_jobs ?? [])] };
}

export function useCreatePrintJob(client: BackendClient) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (row: NewOrderPrintJob) => createPrintJob(client, row),
    onMutate: async (row) => {
      await queryClient.cancelQueries({ queryKey: orderKeys.all });
      const lists = queryClient.getQueriesData<OrderListPage>({ queryKey: orderKeys.list });
      const detailKey = orderKeys.detail(row.order_id);
      const detail = queryClient.getQueryData<OrderDetail>(detailKey);
      queryClient.setQueriesData<OrderListPage>({ queryKey: orderKeys.list }, (page) =>
        withPrintedFlag(page, row),
      );
      if (detail) queryClient.setQueryData(detailKey, withQueuedJob(detail, row));
      return { lists, detailKey, detail };
    },
    onError: (_error, _row, saved) => {
      if (!saved) return;
      for (const [queryKey, page] of saved.lists) queryClient.setQueryData(queryKey, page);
      if (saved.detail) queryClient.setQueryData(saved.detailKey, saved.detail);
    },
  });
}
