import { queryOptions, useQuery } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { isPresentId } from "@/data/ids";
import { useInvalidatingMutation } from "@/data/mutations";
import { integrationKeys } from "./keys";
import {
  getBusinessModules,
  getBusinessPluginSubscriptions,
  getGlobalPlugins,
  setPluginSubscription,
  upsertBusinessModule,
} from "./service";
import type { BusinessModuleInput, PluginSubscriptionInput } from "./types";

type Id = number | null | undefined;

export function globalPluginsQuery(client: BackendClient) {
  return queryOptions({
    queryKey: integrationKeys.plugins,
    queryFn: () => getGlobalPlugins(client),
  });
}

export function useGlobalPlugins(client: BackendClient) {
  return useQuery(globalPluginsQuery(client));
}

export function businessPluginSubscriptionsQuery(client: BackendClient, businessId: Id) {
  return queryOptions({
    queryKey: integrationKeys.business(businessId ?? 0),
    queryFn: () => getBusinessPluginSubscriptions(client, Number(businessId)),
    enabled: isPresentId(businessId),
  });
}

export function useBusinessPluginSubscriptions(client: BackendClient, businessId: Id) {
  return useQuery(businessPluginSubscriptionsQuery(client, businessId));
}

export function businessModulesQuery(client: BackendClient, businessId: Id) {
  return queryOptions({
    queryKey: integrationKeys.businessModules(businessId ?? 0),
    queryFn: () => getBusinessModules(client, Number(businessId)),
    enabled: isPresentId(businessId),
  });
}

export function useBusinessModules(client: BackendClient, businessId: Id) {
  return useQuery(businessModulesQuery(client, businessId));
}

export function useSetPluginSubscription(client: BackendClient) {
  return useInvalidatingMutation(
    (input: PluginSubscriptionInput) => setPluginSubscription(client, input),
    (input) => [integrationKeys.business(input.businessId)],
  );
}

export function useUpsertBusinessModule(client: BackendClient) {
  return useInvalidatingMutation(
    (input: BusinessModuleInput) => upsertBusinessModule(client, input),
    (input) => [integrationKeys.businessModules(input.businessId)],
  );
}
