import { queryOptions, useQuery } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { isPresentId } from "@/data/ids";
import { terminalContextKeys, terminalKeys } from "./keys";
import { getActiveTerminals, getTerminalContext } from "./service";

export function terminalContextQuery(
  client: BackendClient,
  businessId: number | null | undefined,
  branchId: number | null | undefined,
) {
  return queryOptions({
    queryKey: terminalContextKeys.detail(businessId ?? 0, branchId ?? 0),
    queryFn: () => getTerminalContext(client, Number(businessId), Number(branchId)),
    enabled: isPresentId(businessId) && isPresentId(branchId),
  });
}

export function useTerminalContext(
  client: BackendClient,
  businessId: number | null | undefined,
  branchId: number | null | undefined,
) {
  return useQuery(terminalContextQuery(client, businessId, branchId));
}

// The business's active terminals, shared by the order list, the dashboard's home loader and
// the product analysis.
export function terminalsQuery(client: BackendClient, businessId: number | null | undefined) {
  return queryOptions({
    queryKey: terminalKeys.list(businessId ?? 0),
    queryFn: () =>
      isPresentId(businessId)
        ? getActiveTerminals(client, Number(businessId))
        : Promise.resolve([]),
    enabled: isPresentId(businessId),
  });
}
