// Query hooks run only when the ids they need are present: 0, an empty text and none all
// count as absent.
export function isPresentId(id: number | string | null | undefined): boolean {
  return id !== null && id !== undefined && id !== 0 && id !== "";
}

// An id a screen may not know yet.
export type MaybeId = number | null | undefined;
