import { z } from "zod/mini";

// Query hooks run only when the ids they need are present: 0, an empty text and none all
// count as absent.
export function isPresentId(id: number | string | null | undefined): boolean {
  return id !== null && id !== undefined && id !== 0 && id !== "";
}

// An id a screen may not know yet.
export type MaybeId = number | null | undefined;

// The id the backend gave a record: a whole number above 0. Anything else names no record, so
// a row that carries it proves nothing and a line that points at it points at none.
export const recordIdSchema = z.int().check(z.positive());

// An order's own number: a number or a text, shown and printed as it came. A blank text is no
// number.
export const orderNumberSchema = z.union([z.number(), z.string().check(z.regex(/\S/))]);
