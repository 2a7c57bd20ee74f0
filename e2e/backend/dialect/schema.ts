/**
 * The shape of a schema the dialect engine serves: plain tables of JSON rows, their column
 * types, keys and the foreign keys that embedding follows. The engine knows nothing else
 * about the data.
 */
export type ColumnType = "int" | "float" | "text" | "bool" | "timestamptz" | "date" | "json";

export type Row = Record<string, unknown>;

export interface ColumnDef {
  type: ColumnType;
  /** Taken from a sequence when the inserted row has no value. */
  serial?: boolean;
  /** A value, or a function called for each inserted row, used when the row has none. */
  default?: unknown;
  /** Takes the database's clock (`Database.now`) when the inserted row has no value. */
  stamped?: boolean;
  /** Refuses null, as a NOT NULL constraint does. */
  required?: boolean;
}

export interface TableDef {
  name: string;
  columns: Record<string, ColumnDef>;
  primaryKey: string[];
  /** Further unique constraints, each a list of columns. */
  unique?: string[][];
  /** A read-only view: its rows are computed from the database on every read. */
  view?: (read: (table: string) => readonly Row[]) => Row[];
}

export interface ForeignKey {
  /** The constraint name, usable as an embedding hint. */
  name: string;
  table: string;
  column: string;
  refTable: string;
  refColumn: string;
  /** What deleting a referenced row does to the rows pointing at it; by default it is refused. */
  onDelete?: "restrict" | "set null" | "cascade";
}

export interface Schema {
  tables: TableDef[];
  foreignKeys: ForeignKey[];
}

/** Builds a foreign key named as the database names unnamed constraints. */
export function fk(
  table: string,
  column: string,
  refTable: string,
  options: { name?: string; refColumn?: string; onDelete?: ForeignKey["onDelete"] } = {},
): ForeignKey {
  return {
    name: options.name ?? `${table}_${column}_fkey`,
    table,
    column,
    refTable,
    refColumn: options.refColumn ?? "id",
    onDelete: options.onDelete ?? "restrict",
  };
}
