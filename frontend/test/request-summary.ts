// One recorded backend request as a short, readable record for exact assertions in tables
// of cases: "GET Item?select=id,name&business_id=eq.7" (path under the REST base, query
// decoded, in the order sent), the JSON body, the "prefer" header, and whether one row was
// asked for as an object.
import { TEST_BACKEND_URL, type RecordedRequest } from "./fetch-fake";

export interface RequestSummary {
  call: string;
  body?: unknown;
  prefer?: string;
  single?: true;
}

const REST_BASE = `${TEST_BACKEND_URL}/rest/v1/`;

export function summarizeRequest(request: RecordedRequest): RequestSummary {
  const url = new URL(request.url);
  const path = request.url.startsWith(REST_BASE)
    ? url.pathname.slice("/rest/v1/".length)
    : url.pathname;
  const query = [...url.searchParams].map(([key, value]) => `${key}=${value}`).join("&");
  const summary: RequestSummary = { call: `${request.method} ${path}${query ? `?${query}` : ""}` };
  if (request.body !== undefined) summary.body = request.body;
  if (request.headers.prefer) summary.prefer = request.headers.prefer;
  if (request.headers.accept === "application/vnd.pgrst.object+json") summary.single = true;
  return summary;
}

export function summarizeRequests(requests: RecordedRequest[]): RequestSummary[] {
  return requests.map(summarizeRequest);
}
