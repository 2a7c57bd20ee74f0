import { z } from "zod/mini";

// The backend client is not generated from the database schema, so each service declares
// the shape of what it takes over (a zod schema beside the service, whose type is the one
// the screens get) and checks every answer against it. An answer that lacks the record or a
// field the caller needs is a failure like any other: a sale, a shift close or a saved item
// that came back empty must never read as done.
export class AnswerShapeError extends Error {
  constructor(readonly issues: z.core.$ZodIssue[]) {
    super("El servidor respondió sin los datos esperados. Intenta nuevamente.");
    this.name = "AnswerShapeError";
  }
}

export function rowOf<S extends z.ZodMiniType>(schema: S, data: unknown): z.output<S> {
  const result = schema.safeParse(data);
  if (!result.success) {
    // The issues name the field that broke the contract; the screens show the message.
    console.error("Respuesta del servidor con otra forma:", result.error.issues, data);
    throw new AnswerShapeError(result.error.issues);
  }
  return result.data;
}

export function rowsOf<S extends z.ZodMiniType>(schema: S, data: unknown): z.output<S>[] {
  return rowOf(z.array(schema), data);
}

// The backend answers a to-one embed with a record, but an embed whose relation it cannot
// tell is to-one comes back as a list; the data layer hands the screens one record or none.
function one<T>(value: T | T[] | null | undefined): T | null {
  if (Array.isArray(value)) return value[0] ?? null;
  return value ?? null;
}

// A to-one embed in a row's shape: a record, a list of one, or none; the screens get one
// record or none.
export function embedded<S extends z.ZodMiniType>(schema: S) {
  return z.pipe(
    z.optional(z.union([z.array(schema), z.nullable(schema)])),
    z.transform((value): z.output<S> | null => one(value as z.output<S> | z.output<S>[] | null)),
  );
}

// What the backend client answers for a REST or RPC request: its data, or the error it failed
// with (a PostgrestError: an Error that carries the backend's code, details and hint).
export interface BackendAnswer<T> {
  data: T | null;
  error: Error | null;
}

// The answer's data (null only where the request allows no row), or its error thrown as it
// came: the one shape every service fails with.
export function unwrap<T>(answer: BackendAnswer<T>): T {
  if (answer.error) throw answer.error;
  return answer.data as T;
}
