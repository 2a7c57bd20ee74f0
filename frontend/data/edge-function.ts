import { isConnectionFailure, NO_CONNECTION_MESSAGE } from "@/data/connection";

// What an Edge Function answered, as the backend client hands it over: the data, or an error
// that may carry the HTTP response as its context.
export interface EdgeFunctionAnswer<T> {
  data: T | null;
  error: unknown;
}

function messageOf(value: unknown): string | undefined {
  if (typeof value !== "object" || value === null || !("message" in value)) return undefined;
  return typeof value.message === "string" ? value.message : undefined;
}

function nonEmptyText(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

// The text a failed call shows: the function's own `error` or `message` from its JSON body
// when it sent one, else the client's message (an unreadable body is ignored); a request that
// never reached the backend says so in the terminal's language.
async function failureText(error: unknown): Promise<string> {
  if (isConnectionFailure(error)) return NO_CONNECTION_MESSAGE;
  const clientMessage = messageOf(error) ?? "";
  const context =
    typeof error === "object" && error !== null ? Reflect.get(error, "context") : null;
  if (!(context instanceof Response)) return clientMessage;
  try {
    const body: unknown = await context.json();
    if (typeof body !== "object" || body === null) return clientMessage;
    return (
      nonEmptyText(Reflect.get(body, "error")) ??
      nonEmptyText(Reflect.get(body, "message")) ??
      clientMessage
    );
  } catch {
    return clientMessage;
  }
}

// Turns an Edge Function's answer into its data or a thrown Error with the text to show. A
// body that carries `error` is a failure even with a success status.
export async function edgeFunctionErrorMessage<T>({
  data,
  error,
}: EdgeFunctionAnswer<T>): Promise<T> {
  if (error) throw new Error(await failureText(error));
  const reported =
    typeof data === "object" && data !== null
      ? nonEmptyText(Reflect.get(data, "error"))
      : undefined;
  if (reported) throw new Error(reported);
  return data as T;
}
