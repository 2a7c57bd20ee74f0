import { queryOptions, useQuery } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { isPresentId } from "@/data/ids";
import { branchKeys } from "./keys";
import { getBranchesWithShops } from "./service";

export function branchesWithShopsQuery(
  client: BackendClient,
  businessId: number | string | null | undefined,
) {
  return queryOptions({
    queryKey: branchKeys.withShops(businessId ?? 0),
    queryFn: () => getBranchesWithShops(client, Number(businessId)),
    enabled: isPresentId(businessId),
  });
}

export function useBranchesWithShops(
  client: BackendClient,
  businessId: number | string | null | undefined,
) {
  return useQuery(branchesWithShopsQuery(client, businessId));
}
