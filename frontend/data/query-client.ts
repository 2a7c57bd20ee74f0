import { QueryClient } from "@tanstack/react-query";

// The front end's one query cache, created once by the root route. It takes no options of
// its own: the library's defaults are the rules every query follows (stale at once;
// refetched on mount, window focus and reconnect; three retries with backoff; unused data
// dropped after five minutes; mutations never retried).
export function createQueryClient(): QueryClient {
  return new QueryClient();
}
