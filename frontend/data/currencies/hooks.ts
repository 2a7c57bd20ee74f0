import { queryOptions, useQuery } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { currencyKeys } from "./keys";
import { listSupportedCurrencies } from "./service";

// Reference data: asked for once per run.
export function supportedCurrenciesQuery(client: BackendClient) {
  return queryOptions({
    queryKey: currencyKeys.supported,
    queryFn: () => listSupportedCurrencies(client),
    staleTime: Infinity,
  });
}

export function useSupportedCurrencies(client: BackendClient) {
  return useQuery(supportedCurrenciesQuery(client));
}
