// A fake of the platform fetch for tests: it records every request and answers from
// routed or queued responses, so a test can assert the exact request that left (method,
// URL, headers, body) without any network. It is usable on its own, as the backend
// client's global transport (`createTestClient`), or stubbed in as `globalThis.fetch`.
import { ApiClient, type ListeningClient } from "@/data/client";

export const TEST_BACKEND_URL = "http://127.0.0.1:54321";
export const TEST_ANON_KEY = "test-anon-key";

export interface RecordedRequest {
  method: string;
  url: string;
  // Header names in lower case, as the platform's Headers reports them.
  headers: Record<string, string>;
  // A JSON text body parsed; any other text as it is; binary bodies (Blob, File, FormData)
  // as the object that was sent; undefined without a body.
  body: unknown;
}

export interface FakeResponse {
  status?: number;
  body?: unknown;
  headers?: Record<string, string>;
}

// A fixed answer, or one made for each request (which may throw, as a failed fetch does, or come
// later, as a slow backend's does).
export type Answer =
  FakeResponse | ((request: RecordedRequest) => FakeResponse | Promise<FakeResponse>);
type UrlMatcher = string | RegExp | ((url: string) => boolean);

interface Route {
  method: string;
  matches: (url: string) => boolean;
  answer: Answer;
  once: boolean;
}

export interface FetchFake {
  // Pass this wherever a fetch is expected.
  readonly fetch: typeof fetch;
  readonly requests: RecordedRequest[];
  // Answers the next request that no route matches, in the order queued.
  respond(...responses: Answer[]): void;
  // Answers every matching request (method "*" for any). A string matches when the URL
  // without its query equals it or when the whole URL starts with it and a "?" follows.
  route(method: string, url: UrlMatcher, answer: Answer): void;
  // As route, but only for the first matching request.
  routeOnce(method: string, url: UrlMatcher, answer: Answer): void;
  // The one recorded request; fails when there were none or several.
  only(): RecordedRequest;
  reset(): void;
}

function toMatcher(url: UrlMatcher): (candidate: string) => boolean {
  if (typeof url === "function") return url;
  if (url instanceof RegExp) return (candidate) => url.test(candidate);
  return (candidate) => candidate === url || candidate.startsWith(`${url}?`);
}

function parseBody(body: BodyInit | null | undefined): unknown {
  if (body === undefined || body === null) return undefined;
  if (typeof body !== "string") return body;
  try {
    return JSON.parse(body) as unknown;
  } catch {
    return body;
  }
}

function record(input: RequestInfo | URL, init: RequestInit | undefined): RecordedRequest {
  const request = input instanceof Request ? input : undefined;
  const url = request ? request.url : input.toString();
  const headers = new Headers(init?.headers ?? request?.headers);
  return {
    method: (init?.method ?? request?.method ?? "GET").toUpperCase(),
    url,
    headers: Object.fromEntries(headers.entries()),
    body: parseBody(init?.body),
  };
}

function toResponse(answer: FakeResponse): Response {
  const status = answer.status ?? 200;
  const headers = new Headers(answer.headers);
  let body: string | null = null;
  if (answer.body !== undefined && status !== 204) {
    if (typeof answer.body === "string") {
      body = answer.body;
    } else {
      body = JSON.stringify(answer.body);
      if (!headers.has("content-type")) headers.set("content-type", "application/json");
    }
  }
  return new Response(body, { status, headers });
}

export function createFetchFake(): FetchFake {
  const requests: RecordedRequest[] = [];
  let queue: Answer[] = [];
  let routes: Route[] = [];

  const fakeFetch = async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    const request = record(input, init);
    requests.push(request);
    const route = routes.find(
      (candidate) =>
        (candidate.method === "*" || candidate.method === request.method) &&
        candidate.matches(request.url),
    );
    let answer: Answer | undefined;
    if (route) {
      answer = route.answer;
      if (route.once) routes = routes.filter((candidate) => candidate !== route);
    } else {
      answer = queue.shift();
    }
    if (!answer) {
      throw new TypeError(`fetch fake: no response for ${request.method} ${request.url}`);
    }
    return toResponse(typeof answer === "function" ? await answer(request) : answer);
  };

  const addRoute = (method: string, url: UrlMatcher, answer: Answer, once: boolean) => {
    routes.push({ method: method.toUpperCase(), matches: toMatcher(url), answer, once });
  };

  return {
    fetch: fakeFetch as typeof fetch,
    requests,
    respond: (...responses) => {
      queue.push(...responses);
    },
    route: (method, url, answer) => addRoute(method, url, answer, false),
    routeOnce: (method, url, answer) => addRoute(method, url, answer, true),
    only: () => {
      if (requests.length !== 1) {
        throw new Error(`fetch fake: expected one request, got ${requests.length}`);
      }
      return requests[0] as RecordedRequest;
    },
    reset: () => {
      requests.length = 0;
      queue = [];
      routes = [];
    },
  };
}

// A backend client over the fake, shaped like the application's: the services under test
// receive it as their first argument. Its REST base is TEST_BACKEND_URL + "/rest/v1", its
// functions base TEST_BACKEND_URL + "/functions/v1"; every request carries the "apikey"
// header TEST_ANON_KEY and, with no session, "authorization" "Bearer " + TEST_ANON_KEY.
export function createTestClient(fake: FetchFake): ListeningClient {
  return new ApiClient(TEST_BACKEND_URL, TEST_ANON_KEY, {
    fetch: fake.fetch,
    // No session is ever stored: tests stay independent of each other and of jsdom storage.
    auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
  });
}
