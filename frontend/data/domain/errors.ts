export const GENERIC_ERROR_MESSAGE = "Ocurrió un error inesperado. Por favor, intenta nuevamente.";

// The text to show for anything thrown: backend error objects are plain objects with a
// `message`, bridge failures are plain strings.
export function getErrorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "object" && error !== null && "message" in error) {
    return String(error.message);
  }
  if (typeof error === "string") return error;
  return GENERIC_ERROR_MESSAGE;
}
