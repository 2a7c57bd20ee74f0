// A query cache for hook tests, wrapped around the hook by Testing Library's `wrapper`.
// Unlike the application's cache it does not retry failed queries, so a failure shows at
// once instead of after the library's back-off.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import type { ReactNode } from "react";

export function createQueryWrapper(
  queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } }),
) {
  function QueryWrapper({ children }: { children: ReactNode }) {
    return <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>;
  }
  return { queryClient, wrapper: QueryWrapper };
}
