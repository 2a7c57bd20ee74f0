import { queryOptions, useQuery } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { sessionKeys } from "./keys";
import { getAuthSession } from "./service";

export function authSessionQuery(client: BackendClient) {
  return queryOptions({
    queryKey: sessionKeys.session,
    queryFn: () => getAuthSession(client),
  });
}

export function useAuthSession(client: BackendClient) {
  return useQuery(authSessionQuery(client));
}
