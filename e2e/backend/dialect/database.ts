import { ApiError, badRequest } from "./errors";
import type { ColumnDef, ColumnType, Row, Schema, TableDef } from "./schema";

export type ChangeType = "INSERT" | "UPDATE" | "DELETE";

export interface Change {
  type: ChangeType;
  table: string;
  record: Row | null;
  old: Row | null;
}

interface Snapshot {
  rows: Map<string, Row[]>;
  sequences: Map<string, number>;
}

const cloneRows = (rows: Map<string, Row[]>) =>
  new Map([...rows].map(([name, list]) => [name, list.map((row) => structuredClone(row))]));

/**
 * The in-memory database: one list of rows per table, sequences for serial columns, the
 * constraints a table declares (types, not-null, primary and unique keys) and a change feed.
 * Writes inside `transaction` are undone as a whole when the callback throws, and their
 * changes are announced only once it returns.
 */
export class Database {
  private rows = new Map<string, Row[]>();
  private sequences = new Map<string, number>();
  private readonly listeners = new Set<(change: Change) => void>();
  private pending: Change[] | null = null;
  // Inside a transaction: each table's rows as they were before its first write in it. Only
  // written tables are copied, so a sale does not pay for copying a large catalog.
  private untouched: Map<string, Row[]> | null = null;
  private seeded: Snapshot | null = null;
  readonly tables = new Map<string, TableDef>();
  /** The clock that stamps a row's time columns, as the database's `now()` does. */
  now: () => string = () => new Date().toISOString();

  constructor(readonly schema: Schema) {
    for (const table of schema.tables) {
      this.tables.set(table.name, table);
      if (!table.view) this.rows.set(table.name, []);
    }
  }

  table(name: string): TableDef {
    const table = this.tables.get(name);
    if (!table) {
      throw new ApiError(
        404,
        "PGRST205",
        `Could not find the table 'public.${name}' in the schema cache`,
      );
    }
    return table;
  }

  /** The live rows of a table, or the computed rows of a view. Callers must not mutate them. */
  read(name: string): readonly Row[] {
    const table = this.table(name);
    if (table.view) return table.view((other) => this.read(other));
    return this.rows.get(name) ?? [];
  }

  /** Inserts a row; a column absent from `values` takes its default, an explicit null stays null. */
  insert(name: string, values: Row): Row {
    const table = this.writable(name);
    for (const column of Object.keys(values)) this.column(table, column, "insert");
    const row: Row = {};
    for (const [column, def] of Object.entries(table.columns)) {
      const given = values[column];
      if (given !== undefined) {
        row[column] = coerce(table.name, column, def.type, given);
      } else if (def.serial) {
        row[column] = this.nextId(table.name, column);
      } else if (def.stamped) {
        row[column] = this.now();
      } else if (def.default !== undefined) {
        row[column] =
          typeof def.default === "function" ? def.default() : structuredClone(def.default);
      } else {
        row[column] = null;
      }
      if (def.serial && typeof row[column] === "number")
        this.advance(table.name, column, row[column]);
    }
    this.checkRow(table, row, null);
    this.keepUntouched(table.name);
    this.live(table.name).push(row);
    this.emit({ type: "INSERT", table: table.name, record: structuredClone(row), old: null });
    return row;
  }

  update(name: string, row: Row, patch: Row): Row {
    const table = this.writable(name);
    const old = structuredClone(row);
    const next = { ...row };
    for (const [column, value] of Object.entries(patch)) {
      const def = this.column(table, column, "update");
      next[column] = value === undefined ? null : coerce(table.name, column, def.type, value);
    }
    this.checkRow(table, next, row);
    this.keepUntouched(table.name);
    Object.assign(row, next);
    this.emit({ type: "UPDATE", table: table.name, record: structuredClone(row), old });
    return row;
  }

  delete(name: string, row: Row): void {
    const table = this.writable(name);
    const list = this.live(table.name);
    if (!list.includes(row)) return;
    for (const key of this.schema.foreignKeys) {
      if (key.refTable !== table.name || this.tables.get(key.table)?.view) continue;
      const referencing = this.live(key.table).filter((other) =>
        sameValue(other[key.column], row[key.refColumn]),
      );
      if (referencing.length === 0) continue;
      if (key.onDelete === "cascade") referencing.forEach((other) => this.delete(key.table, other));
      else if (key.onDelete === "set null")
        referencing.forEach((other) => this.update(key.table, other, { [key.column]: null }));
      else {
        throw new ApiError(
          409,
          "23503",
          `update or delete on table "${table.name}" violates foreign key constraint "${key.name}" on table "${key.table}"`,
          `Key (${key.refColumn})=(${String(row[key.refColumn])}) is still referenced from table "${key.table}".`,
        );
      }
    }
    this.keepUntouched(table.name);
    list.splice(list.indexOf(row), 1);
    this.emit({ type: "DELETE", table: table.name, record: null, old: structuredClone(row) });
  }

  /** The row whose key columns equal those of `values`, for a key the table declares. */
  findByKey(name: string, key: string[], values: Row): Row | undefined {
    return this.read(name).find((row) =>
      key.every((column) => sameValue(row[column], values[column])),
    );
  }

  /** Whether `columns` form the primary key or a unique constraint of the table. */
  isKey(name: string, columns: string[]): boolean {
    const table = this.table(name);
    const same = (key: string[]) =>
      key.length === columns.length && key.every((column) => columns.includes(column));
    return same(table.primaryKey) || (table.unique ?? []).some(same);
  }

  transaction<T>(work: () => T): T {
    if (this.pending) return work();
    const sequences = new Map(this.sequences);
    const untouched = new Map<string, Row[]>();
    this.pending = [];
    this.untouched = untouched;
    try {
      const result = work();
      const changes = this.pending;
      this.pending = null;
      this.untouched = null;
      changes.forEach((change) => this.announce(change));
      return result;
    } catch (error) {
      for (const [name, rows] of untouched) this.rows.set(name, rows);
      this.sequences = sequences;
      this.pending = null;
      this.untouched = null;
      throw error;
    }
  }

  onChange(listener: (change: Change) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Remembers the current content as the state `reset` returns to. */
  markSeeded(): void {
    this.seeded = { rows: cloneRows(this.rows), sequences: new Map(this.sequences) };
  }

  reset(): void {
    if (!this.seeded) return;
    this.rows = cloneRows(this.seeded.rows);
    this.sequences = new Map(this.seeded.sequences);
  }

  private keepUntouched(name: string): void {
    if (this.untouched && !this.untouched.has(name)) {
      this.untouched.set(
        name,
        this.live(name).map((row) => structuredClone(row)),
      );
    }
  }

  private live(name: string): Row[] {
    const rows = this.rows.get(name);
    if (!rows) throw new Error(`no rows kept for ${name}`);
    return rows;
  }

  private writable(name: string): TableDef {
    const table = this.table(name);
    if (table.view) throw new ApiError(405, "PGRST100", `cannot change the view ${name}`);
    return table;
  }

  private column(table: TableDef, column: string, action: string): ColumnDef {
    const def = table.columns[column];
    if (!def) {
      throw badRequest(
        "PGRST204",
        `Could not find the '${column}' column of '${table.name}' in the schema cache`,
        `while trying to ${action}`,
      );
    }
    return def;
  }

  private checkRow(table: TableDef, row: Row, replacing: Row | null): void {
    for (const [column, def] of Object.entries(table.columns)) {
      if (def.required && row[column] === null) {
        throw new ApiError(
          400,
          "23502",
          `null value in column "${column}" of relation "${table.name}" violates not-null constraint`,
        );
      }
    }
    for (const key of [table.primaryKey, ...(table.unique ?? [])]) {
      if (key.some((column) => row[column] === null)) continue;
      const clash = this.live(table.name).find(
        (other) =>
          other !== replacing && key.every((column) => sameValue(other[column], row[column])),
      );
      if (clash) {
        throw new ApiError(
          409,
          "23505",
          `duplicate key value violates unique constraint "${table.name}_${key.join("_")}_key"`,
          `Key (${key.join(", ")})=(${key.map((column) => String(row[column])).join(", ")}) already exists.`,
        );
      }
    }
  }

  private nextId(table: string, column: string): number {
    const name = `${table}.${column}`;
    const next = (this.sequences.get(name) ?? 0) + 1;
    this.sequences.set(name, next);
    return next;
  }

  private advance(table: string, column: string, value: number): void {
    const name = `${table}.${column}`;
    if ((this.sequences.get(name) ?? 0) < value) this.sequences.set(name, value);
  }

  private emit(change: Change): void {
    if (this.pending) this.pending.push(change);
    else this.announce(change);
  }

  private announce(change: Change): void {
    this.listeners.forEach((listener) => listener(change));
  }
}

export function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (a === null || b === null || a === undefined || b === undefined) return false;
  return String(a) === String(b);
}

const invalid = (type: string, value: unknown) =>
  badRequest("22P02", `invalid input syntax for type ${type}: ${JSON.stringify(value)}`);

/** Converts a JSON value to the column's type as the database's input functions would. */
export function coerce(table: string, column: string, type: ColumnType, value: unknown): unknown {
  if (value === null) return null;
  switch (type) {
    case "int": {
      const number =
        typeof value === "string" && /^\s*-?\d+\s*$/.test(value) ? Number(value) : value;
      if (typeof number !== "number" || !Number.isInteger(number)) throw invalid("integer", value);
      return number;
    }
    case "float": {
      const number = typeof value === "string" && value.trim() !== "" ? Number(value) : value;
      if (typeof number !== "number" || Number.isNaN(number)) throw invalid("numeric", value);
      return number;
    }
    case "bool":
      if (value === true || value === "true") return true;
      if (value === false || value === "false") return false;
      throw invalid("boolean", value);
    case "text":
      if (typeof value === "object") throw invalid("text", value);
      return String(value);
    case "timestamptz":
    case "date": {
      const time =
        typeof value === "string" || typeof value === "number" ? Date.parse(String(value)) : NaN;
      if (Number.isNaN(time))
        throw invalid(type === "date" ? "date" : "timestamp with time zone", value);
      const iso = new Date(time).toISOString();
      return type === "date" ? iso.slice(0, 10) : iso;
    }
    case "json":
      return structuredClone(value);
  }
  throw badRequest("42804", `column "${column}" of "${table}" has an unknown type`);
}
