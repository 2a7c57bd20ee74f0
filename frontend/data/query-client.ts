import { type Query, type QueryFunctionContext, QueryClient } from "@tanstack/react-query";
import { ANSWER_TIME_LIMIT_MS } from "./connection";

// A read the backend has not answered within the time limit (a frozen server, a connection
// that hangs instead of failing).
export class UnansweredReadError extends Error {
  constructor() {
    super("El servidor no respondió a tiempo.");
    this.name = "UnansweredReadError";
  }
}

// Every read waits for its answer as long as a charge does, then fails, so its screen shows the
// failure with "Reintentar" instead of loading for as long as the server is frozen. The request
// is not dropped: an answer that comes after all is shown, unless a newer one came first. The
// library calls this around each read, around all of a list's pages at once for a list read
// page by page, so a late answer is always the whole list.
function answeredWithinTimeLimit<T>(
  read: (context: QueryFunctionContext) => T | Promise<T>,
  context: QueryFunctionContext,
  query: Query,
): Promise<T> {
  const askedAt = Date.now();
  const answer = (async () => read(context))();
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => {
      reject(new UnansweredReadError());
      answer.then(
        (data) => {
          if (query.state.dataUpdatedAt <= askedAt)
            context.client.setQueryData(query.queryKey, data);
        },
        () => undefined,
      );
    }, ANSWER_TIME_LIMIT_MS);
    answer.then(resolve, reject).finally(() => clearTimeout(timer));
  });
}

// Three tries with backoff for a failed read, as the library has it; a read left unanswered is
// not asked again behind the operator's back, who is offered "Reintentar" instead.
const MAX_RETRIES = 3;

// The front end's one query cache, created once by the root route. Past the time limit above,
// the library's defaults are the rules every query follows (stale at once; refetched on mount,
// window focus and reconnect; three retries with backoff; unused data dropped after five
// minutes; mutations never retried).
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        persister: answeredWithinTimeLimit,
        retry: (failures, error) =>
          !(error instanceof UnansweredReadError) && failures < MAX_RETRIES,
      },
    },
  });
}
