// Runs a mutation hook once over a cache seeded with the given keys and tells which of
// them the mutation marked stale: the invalidation prefixes of a mutation as plain data.
// A failing mutation is run too (its error is swallowed), to show what a failure refreshes.
import type { QueryKey } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import { createQueryWrapper } from "./query-wrapper";

// Any mutation hook's result: tables of cases pair each hook with its own variables.
export interface AnyMutation {
  mutateAsync: (variables: never) => Promise<unknown>;
}

export async function invalidatedKeys(
  useHook: () => AnyMutation,
  variables: unknown,
  seeded: readonly QueryKey[],
): Promise<QueryKey[]> {
  const { queryClient, wrapper } = createQueryWrapper();
  for (const key of seeded) queryClient.setQueryData(key, {});
  const { result } = renderHook(useHook, { wrapper });
  const mutateAsync = result.current.mutateAsync as (variables: unknown) => Promise<unknown>;
  await act(async () => {
    await mutateAsync(variables).catch(() => undefined);
  });
  return seeded.filter((key) => queryClient.getQueryState(key)?.isInvalidated);
}
