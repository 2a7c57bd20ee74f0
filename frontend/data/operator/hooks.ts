import { queryOptions, useQuery } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { isPresentId } from "@/data/ids";
import { operatorKeys } from "./keys";
import { getOperatorById, getOperators } from "./service";

export function operatorsQuery(
  client: BackendClient,
  businessId: number | string | null | undefined,
) {
  return queryOptions({
    queryKey: operatorKeys.filter({ businessId: Number(businessId ?? 0) }),
    queryFn: () => getOperators(client, Number(businessId)),
    enabled: isPresentId(businessId),
  });
}

export function operatorQuery(client: BackendClient, operatorId: number | null | undefined) {
  return queryOptions({
    queryKey: operatorKeys.detail(operatorId ?? 0),
    queryFn: () =>
      isPresentId(operatorId) ? getOperatorById(client, Number(operatorId)) : Promise.resolve(null),
    enabled: isPresentId(operatorId),
  });
}

export function useOperators(
  client: BackendClient,
  businessId: number | string | null | undefined,
) {
  return useQuery(operatorsQuery(client, businessId));
}

export function useOperator(client: BackendClient, operatorId: number | null | undefined) {
  return useQuery(operatorQuery(client, operatorId));
}
