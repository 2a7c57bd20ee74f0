import { z } from "zod/mini";

// The backend client is not generated from the database schema, so each service declares
// the shape of what it takes over (a zod schema beside the service, whose type is the one
// the screens get) and checks every answer against it. An answer that lacks the record or a
// field the caller needs is a failure like any other: a sale, a shift close or a saved item
// that came back empty must never read as done.
//
// What a record needs is what it would otherwise show wrong. A record is unreadable only when
// something a screen shows or a ticket prints as a line, an amount or an outcome is missing or
// can't be read: an order's lines (each with its amount: its total, or its price where the
// amount is computed from it; quantity and name have their own fallbacks), its payments, its
// total and its paid amount. A field shown only on a condition ("when set", "when above 0", a
// period that parses, "when present") or with a fallback is read with that condition
// (`whenReadable`, `orElse`), and null and a missing key mean the same: not there. A
// conditional part that can't be read is left out of that display, never out of the record: a
// booking without a period shows no dates, and its order still opens, prints and counts.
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

// A list of independent records (orders, products, shifts, stock rows, print jobs) is read row
// by row: a row that still doesn't fit once its fallbacks are applied is left out (and said so)
// instead of hiding the rows that do. The parts of one record (an order's lines, an item's
// variant groups, a shift's balances) are never read that way: see `listIn`.
type RowsLeftOutListener = (count: number) => void;
interface RowsLeftOut {
  // The kind of list, known by its row shape.
  list: object;
  rows: readonly unknown[];
}
const rowsLeftOutHearers = new Set<(leftOut: RowsLeftOut) => void>();

// Tells the listener how many rows a read left out, once per list for the same rows: a poll or
// a refetch that leaves out the rows already told of says nothing new.
export function onRowsLeftOut(listener: RowsLeftOutListener): () => void {
  const told = new WeakMap<object, Set<string>>();
  const hear = ({ list, rows }: RowsLeftOut) => {
    const toldOfList = told.get(list) ?? new Set<string>();
    told.set(list, toldOfList);
    const fresh = rows.map((row) => JSON.stringify(row)).filter((row) => !toldOfList.has(row));
    if (fresh.length === 0) return;
    fresh.forEach((row) => toldOfList.add(row));
    listener(rows.length);
  };
  rowsLeftOutHearers.add(hear);
  return () => {
    rowsLeftOutHearers.delete(hear);
  };
}

function readRows<S extends z.ZodMiniType>(schema: S, rows: readonly unknown[]): z.output<S>[] {
  const read: z.output<S>[] = [];
  const leftOut: { row: unknown; issues: z.core.$ZodIssue[] }[] = [];
  for (const row of rows) {
    const result = schema.safeParse(row);
    if (result.success) read.push(result.data);
    else leftOut.push({ row, issues: result.error.issues });
  }
  if (leftOut.length > 0) {
    console.warn("Filas del servidor omitidas por no tener la forma esperada:", leftOut);
    const report = { list: schema, rows: leftOut.map(({ row }) => row) };
    rowsLeftOutHearers.forEach((hear) => hear(report));
  }
  return read;
}

// A list answer of independent records: it must be a list, whose rows are read one by one.
export function rowsOf<S extends z.ZodMiniType>(schema: S, data: unknown): z.output<S>[] {
  return readRows(schema, rowOf(z.array(z.unknown()), data));
}

// A page of a counted list: the rows read, how many rows the backend sent (a row left out is
// still a row of the list, so the paging counts these) and the backend's count of the list.
export interface CountedPage<Row> {
  items: Row[];
  sent: number;
  count: number;
}

// A page answer of independent records with its exact count (0 when the backend gives none).
export function pageOf<S extends z.ZodMiniType>(
  schema: S,
  answer: BackendAnswer<unknown> & { count?: number | null },
): CountedPage<z.output<S>> {
  const rows = rowOf(z.array(z.unknown()), unwrap(answer));
  return { items: readRows(schema, rows), sent: rows.length, count: answer.count ?? 0 };
}

// The independent records of a list answer that comes inside an envelope (a page with its
// count, a report's ranking), which the backend answers as null when there are none: read row
// by row like any list of records.
export function rowsIn<S extends z.ZodMiniType>(schema: S) {
  return z.pipe(
    z.nullish(z.array(z.unknown())),
    z.transform((rows) => readRows(schema, rows ?? [])),
  ) as unknown as z.ZodMiniPipe<
    z.ZodMiniOptional<z.ZodMiniNullable<z.ZodMiniArray<S>>>,
    z.ZodMiniTransform<z.output<S>[], unknown>
  >;
}

// The parts of one record (an embed or an aggregate), which the backend answers as null when
// there are none: read whole. A part that doesn't fit makes the record unreadable, never a
// record shown, summed or printed without it.
export function listIn<S extends z.ZodMiniType>(schema: S) {
  return orElse(z.array(schema), [] as z.output<S>[]);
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

// A required to-one embed (an inner join): a record or a list of one; a row without it can't
// be read.
export function embeddedRecord<S extends z.ZodMiniType>(schema: S) {
  return z.pipe(
    z.union([z.array(schema).check(z.minLength(1)), schema]),
    z.transform((value) => (Array.isArray(value) ? value[0] : value) as z.output<S>),
  );
}

// A field read with a fallback: the backend may send it as null or leave it out, and the
// screens get the fallback, applied here once (a copy of it for each row, so no row shares a
// list or a record with another).
export function orElse<S extends z.ZodMiniType, F>(schema: S, fallback: F) {
  return z.pipe(
    z.nullish(schema),
    z.transform((value): z.output<S> | F => value ?? structuredClone(fallback)),
  );
}

// A field shown only on a condition, or with a fallback: null, a missing key and a value that
// can't be read all read as not there (the fallback, null unless one is given), so the display
// that needs it leaves it out and the record is read all the same. A value that can't be read
// is logged, as a row left out is.
export function whenReadable<S extends z.ZodMiniType>(
  schema: S,
): z.ZodMiniCatch<ReturnType<typeof orElse<S, null>>>;
export function whenReadable<S extends z.ZodMiniType, F>(
  schema: S,
  fallback: F,
): z.ZodMiniCatch<ReturnType<typeof orElse<S, F>>>;
export function whenReadable<S extends z.ZodMiniType, F>(schema: S, fallback: F | null = null) {
  const read = orElse(schema, fallback);
  return z.catch(read, (context): z.output<typeof read> => {
    console.warn("Campo del servidor sin la forma esperada; no se muestra:", context.issues);
    return structuredClone(fallback) as z.output<typeof read>;
  });
}

// What the backend client answers for a REST or RPC request: its data, or the error it failed
// with (a PostgrestError: the backend's code, details and hint), and the HTTP status (0 when
// the request never got an answer).
export interface BackendAnswer<T> {
  data: T | null;
  error: Error | null;
  status?: number;
}

// A failed answer's error as every service throws it: with the answer's HTTP status, which
// tells the backend's own refusal from a gateway's or a lapsed session's.
function failureOf(error: Error, status: number | undefined): Error {
  return status === undefined ? error : Object.assign(error, { status });
}

// The answer's data (null only where the request allows no row), or its error thrown with its
// status: the one shape every service fails with.
export function unwrap<T>(answer: BackendAnswer<T>): T {
  if (answer.error) throw failureOf(answer.error, answer.status);
  return answer.data as T;
}
