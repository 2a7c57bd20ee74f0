// What a failed request says of the backend: that it was never reached, that its database
// refused the call, or that the session lapsed.
export const NO_CONNECTION_MESSAGE =
  "Sin conexión con el servidor. Revisá la conexión a internet e intentá de nuevo.";

// Far longer than the backend lets one call run: a request still unanswered by then is told to
// the operator (a read as failed, with a way to ask again; a charge as unsettled), though its
// answer may still come.
export const ANSWER_TIME_LIMIT_MS = 30_000;

// What the operator reads for an answer whose body says nothing readable.
export const UNREADABLE_ANSWER_MESSAGE =
  "El servidor no respondió correctamente. Intenta nuevamente.";

const FAILED_FETCH_TEXTS = [
  "Failed to fetch",
  "Load failed",
  "NetworkError when attempting to fetch resource",
];

function textOf(value: unknown, key: "name" | "message"): string {
  if (typeof value !== "object" || value === null || !(key in value)) return "";
  const text: unknown = Reflect.get(value, key);
  return typeof text === "string" ? text : "";
}

// A request that never reached the backend (no network, server down), as opposed to an answer
// the backend gave. Each engine words a failed fetch its own way, and the backend client passes
// it on either as the TypeError itself, as its own "FunctionsFetchError", or as an error whose
// message is the TypeError's name and text.
export function isConnectionFailure(failure: unknown): boolean {
  if (textOf(failure, "name") === "FunctionsFetchError") return true;
  const message = textOf(failure, "message");
  return FAILED_FETCH_TEXTS.some((text) => message.includes(text));
}

// A field of a failed answer (its HTTP status, its database code), absent on other failures.
export function answerField(error: unknown, name: "status" | "code"): unknown {
  return typeof error === "object" && error !== null ? Reflect.get(error, name) : undefined;
}

// Statuses the backend's gateway gives before the database runs anything, or which say
// nothing of what it did.
const NOT_THE_DATABASE = new Set([401, 403, 408, 429]);
// A PostgREST code (PGRST116) or a database's SQLSTATE (P0001, 23505); a gateway's "504" is
// neither.
const DATABASE_CODE = /^(PGRST\d{3}|[0-9A-Z]{5})$/;

// The backend refused the call: the database raised (a client error with its code), and then
// nothing of the call is kept. Anything else (a gateway's answer, a time-out, a lapsed
// session, a lost or unreadable answer) leaves the write maybe made.
export function isRefusal(error: unknown): boolean {
  const status = answerField(error, "status");
  const code = answerField(error, "code");
  return (
    typeof status === "number" &&
    status >= 400 &&
    status < 500 &&
    !NOT_THE_DATABASE.has(status) &&
    typeof code === "string" &&
    DATABASE_CODE.test(code)
  );
}

export function isSessionExpired(error: unknown): boolean {
  return answerField(error, "status") === 401;
}
