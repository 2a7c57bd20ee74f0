import {
  useMutation,
  useQueryClient,
  type QueryClient,
  type QueryKey,
} from "@tanstack/react-query";

// Marks every cached query under each prefix stale and waits for those on screen to refetch.
export function invalidateKeys(queryClient: QueryClient, keys: readonly QueryKey[]) {
  return Promise.all(keys.map((queryKey) => queryClient.invalidateQueries({ queryKey })));
}

// A mutation over one service call that refreshes the given key prefixes once it succeeds;
// a failure refreshes nothing. `keys` may depend on the variables the call was made with.
export function useInvalidatingMutation<V, R>(
  mutationFn: (variables: V) => Promise<R>,
  keys: readonly QueryKey[] | ((variables: V) => readonly QueryKey[]),
) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn,
    onSuccess: (_result, variables) =>
      invalidateKeys(queryClient, typeof keys === "function" ? keys(variables) : keys),
  });
}
