import { queryOptions, useQuery } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import type { MaybeId } from "@/data/ids";
import { useInvalidatingMutation } from "@/data/mutations";
import { idQuery } from "@/data/queries";
import { integrationKeys } from "./keys";
import {
  getBusinessModules,
  getBusinessPluginSubscriptions,
  getGlobalPlugins,
  setPluginSubscription,
  upsertBusinessModule,
} from "./service";
import type { BusinessModuleInput, PluginSubscriptionInput } from "./types";

export function globalPluginsQuery(client: BackendClient) {
  return queryOptions({
    queryKey: integrationKeys.plugins,
    queryFn: () => getGlobalPlugins(client),
  });
}

export function useGlobalPlugins(client: BackendClient) {
  return useQuery(globalPluginsQuery(client));
}

export const businessPluginSubscriptionsQuery = idQuery(
  integrationKeys.business,
  getBusinessPluginSubscriptions,
);

export function useBusinessPluginSubscriptions(client: BackendClient, businessId: MaybeId) {
  return useQuery(businessPluginSubscriptionsQuery(client, businessId));
}

export const businessModulesQuery = idQuery(integrationKeys.businessModules, getBusinessModules);

export function useBusinessModules(client: BackendClient, businessId: MaybeId) {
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
