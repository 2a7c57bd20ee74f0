import { isConnectionFailure, NO_CONNECTION_MESSAGE } from "../connection";

export const GENERIC_ERROR_MESSAGE = "Ocurrió un error inesperado. Por favor, intenta nuevamente.";

// The text to show for anything thrown: backend error objects are plain objects with a
// `message`, bridge failures are plain strings. A request that never reached the backend is
// told in the operator's words, never in the engine's English ("TypeError: Load failed"),
// whichever prefix a screen puts before it.
export function getErrorMessage(error: unknown): string {
  if (isConnectionFailure(error)) return NO_CONNECTION_MESSAGE;
  if (error instanceof Error) return error.message;
  if (typeof error === "object" && error !== null && "message" in error) {
    return String(error.message);
  }
  if (typeof error === "string") return error;
  return GENERIC_ERROR_MESSAGE;
}

// The failure's own message when it has one, else the screen's own text for that failure.
export function errorTextOr(error: unknown, fallback: string): string {
  const hasMessage =
    typeof error === "string" ||
    error instanceof Error ||
    (typeof error === "object" && error !== null && "message" in error);
  return (hasMessage && getErrorMessage(error)) || fallback;
}
