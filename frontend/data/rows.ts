// The backend client is not generated from the database schema, so the services state the
// shape of what a query returns here, where they take the answer over.
export function rowsOf<T>(data: unknown): T[] {
  return (data ?? []) as T[];
}

export function rowOf<T>(data: unknown): T {
  return data as T;
}

// The backend answers a to-one embed with a record, but an embed whose relation it cannot
// tell is to-one comes back as a list; the data layer hands the screens one record or none.
export function one<T>(value: T | T[] | null | undefined): T | null {
  if (Array.isArray(value)) return value[0] ?? null;
  return value ?? null;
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
