import {
  isConnectionFailure,
  NO_CONNECTION_MESSAGE,
  UNREADABLE_ANSWER_MESSAGE,
} from "@/data/connection";

// What an Edge Function answered, as the backend client hands it over: the data, or an error
// that may carry the HTTP response as its context.
export interface EdgeFunctionAnswer<T> {
  data: T | null;
  error: unknown;
}

function nonEmptyText(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

// The text a failed call shows: the function's own `error` or `message` from its JSON body
// when it sent one; a request that never reached the backend says so; any other failure (a
// body that is not JSON or says neither, a relay's error) is told in the terminal's language,
// never in the client library's English.
export async function edgeFunctionFailureText(error: unknown): Promise<string> {
  if (isConnectionFailure(error)) return NO_CONNECTION_MESSAGE;
  const context =
    typeof error === "object" && error !== null ? Reflect.get(error, "context") : null;
  if (!(context instanceof Response)) return UNREADABLE_ANSWER_MESSAGE;
  try {
    const body: unknown = await context.json();
    if (typeof body !== "object" || body === null) return UNREADABLE_ANSWER_MESSAGE;
    return (
      nonEmptyText(Reflect.get(body, "error")) ??
      nonEmptyText(Reflect.get(body, "message")) ??
      UNREADABLE_ANSWER_MESSAGE
    );
  } catch {
    return UNREADABLE_ANSWER_MESSAGE;
  }
}

// Turns an Edge Function's answer into its data or a thrown Error with the text to show. A
// body that carries `error` is a failure even with a success status.
export async function edgeFunctionErrorMessage<T>({
  data,
  error,
}: EdgeFunctionAnswer<T>): Promise<T> {
  if (error) throw new Error(await edgeFunctionFailureText(error));
  const reported =
    typeof data === "object" && data !== null
      ? nonEmptyText(Reflect.get(data, "error"))
      : undefined;
  if (reported) throw new Error(reported);
  return data as T;
}
