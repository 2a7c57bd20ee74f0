import { getErrorMessage } from "@/data/domain";

// The failure's own message when it has one, else the screen's own text for that failure.
export function errorTextOr(error: unknown, fallback: string): string {
  const hasMessage =
    typeof error === "string" ||
    error instanceof Error ||
    (typeof error === "object" && error !== null && "message" in error);
  return (hasMessage && getErrorMessage(error)) || fallback;
}
