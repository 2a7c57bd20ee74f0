// Whether a failure is a request that never reached the backend (no network, server down),
// as opposed to an answer the backend gave. Each engine words a failed fetch its own way, and
// the backend client passes it on either as the TypeError itself, as its own
// "FunctionsFetchError", or as an error whose message is the TypeError's name and text.
export const NO_CONNECTION_MESSAGE =
  "Sin conexión con el servidor. Revisá la conexión a internet e intentá de nuevo.";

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

export function isConnectionFailure(failure: unknown): boolean {
  if (textOf(failure, "name") === "FunctionsFetchError") return true;
  const message = textOf(failure, "message");
  return FAILED_FETCH_TEXTS.some((text) => message.includes(text));
}
