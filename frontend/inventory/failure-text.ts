import { isConnectionFailure, NO_CONNECTION_MESSAGE } from "@/data/connection";

// The backend's message when the failure carries one, else the screen's own text. A request
// that never got an answer (and whose write was looked for and not found) says so in Spanish.
export function failureText(error: unknown, fallback: string): string {
  if (isConnectionFailure(error)) return NO_CONNECTION_MESSAGE;
  if (typeof error === "object" && error !== null && "message" in error && error.message) {
    return String(error.message);
  }
  return fallback;
}
