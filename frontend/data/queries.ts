import { queryOptions, type QueryKey } from "@tanstack/react-query";
import type { BackendClient } from "./client";
import { isPresentId, type MaybeId } from "./ids";

// The query options of a backend call that needs one id: the call waits until the id is
// present, and while it is absent the key holds 0.
export function idQuery<Key extends QueryKey, Data>(
  keyOf: (id: number) => Key,
  read: (client: BackendClient, id: number) => Promise<Data>,
) {
  return (client: BackendClient, id: MaybeId) =>
    queryOptions({
      queryKey: keyOf(id ?? 0),
      queryFn: () => read(client, Number(id)),
      enabled: isPresentId(id),
    });
}
