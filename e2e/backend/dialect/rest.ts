import type { Database } from "./database";
import { ApiError, badRequest, notOneRow } from "./errors";
import { evaluate } from "./filters";
import { parseReadQuery, read, type ReadContext, type ReadQuery } from "./query";
import type { ColumnType, Row } from "./schema";
import { unknownColumn } from "./errors";

export type WriteAction = "insert" | "update" | "delete";

/** What the server's rules decide for one request, beside the row visibility of reads. */
export interface Access extends ReadContext {
  /** Throws when the written row may not be written by the caller (a row-level check). */
  checkWrite: (table: string, action: WriteAction, row: Row) => void;
  /** Runs the server's own follow-up of a write, inside the same transaction (a trigger). */
  afterWrite?: (table: string, action: WriteAction, row: Row) => void;
}

export interface RestRequest {
  method: string;
  table: string;
  params: URLSearchParams;
  headers: Headers;
  body: unknown;
}

export interface RestResponse {
  status: number;
  headers: Record<string, string>;
  /** Absent for an empty body. */
  body?: unknown;
}

const OBJECT_MEDIA_TYPE = "application/vnd.pgrst.object+json";

export interface Preferences {
  return: "representation" | "minimal" | "headers-only";
  count: boolean;
  resolution: "merge-duplicates" | "ignore-duplicates" | null;
  missingDefault: boolean;
}

/** Reads the `Prefer` header, which may repeat and list several comma-separated preferences. */
export function parsePrefer(headers: Headers): Preferences {
  const tokens = (headers.get("prefer") ?? "")
    .split(",")
    .map((token) => token.trim())
    .filter(Boolean);
  const value = (name: string) =>
    tokens.find((token) => token.startsWith(`${name}=`))?.slice(name.length + 1) ?? null;
  const returned = value("return");
  const resolution = value("resolution");
  return {
    return: returned === "representation" || returned === "headers-only" ? returned : "minimal",
    count: value("count") !== null,
    resolution:
      resolution === "merge-duplicates" || resolution === "ignore-duplicates" ? resolution : null,
    missingDefault: value("missing") === "default",
  };
}

export const wantsObject = (headers: Headers) =>
  (headers.get("accept") ?? "").includes(OBJECT_MEDIA_TYPE);

/** Reads an inclusive `Range: from-to` (or `from-`) header into an offset and a limit. */
function parseRange(headers: Headers): { offset: number; limit?: number } | null {
  const match = /^(\d+)-(\d*)$/.exec((headers.get("range") ?? "").trim());
  if (!match) return null;
  const offset = Number(match[1]);
  if (match[2] === "") return { offset };
  const to = Number(match[2]);
  if (to < offset) {
    throw new ApiError(
      416,
      "PGRST103",
      "Requested range not satisfiable",
      `An offset of ${offset} was requested, but the range ends at ${to}`,
    );
  }
  return { offset, limit: to - offset + 1 };
}

function contentRange(offset: number, returned: number, total: number | null): string {
  const size = total === null ? "*" : String(total);
  return returned === 0 ? `*/${size}` : `${offset}-${offset + returned - 1}/${size}`;
}

/** Answers rows in the shape the request asked for: a list, or one object when exactly one row came back. */
function shape(rows: Row[], headers: Headers): unknown {
  if (!wantsObject(headers)) return rows;
  if (rows.length !== 1) throw notOneRow(rows.length);
  return rows[0];
}

function typeLookup(db: Database, table: string): (column: string) => ColumnType {
  const def = db.table(table);
  return (column) => {
    const col = def.columns[column];
    if (!col) throw unknownColumn(table, column);
    return col.type;
  };
}

/** The rows a write's top-level filters pick, among those the caller may see. */
function targets(access: Access, table: string, query: ReadQuery, verb: string): Row[] {
  const conditions = query.filters.get("") ?? [];
  if (conditions.length === 0) throw badRequest("21000", `${verb} requires a WHERE clause`);
  if ([...query.filters.keys()].some((key) => key !== "")) {
    throw badRequest("PGRST100", `filters on embedded resources are not allowed in ${verb}`);
  }
  const typeOf = typeLookup(access.db, table);
  return access.db
    .read(table)
    .filter((row) => access.visible(table, row))
    .filter((row) => conditions.every((condition) => evaluate(row, condition, typeOf) === true));
}

function representationQuery(query: ReadQuery): ReadQuery {
  return {
    select: query.select,
    filters: new Map(),
    order: new Map(),
    limit: new Map(),
    offset: new Map(),
  };
}

/** The rows of an insert body, each with exactly the columns the request names. */
function insertRows(request: RestRequest, prefs: Preferences): Row[] {
  const body = request.body;
  const list = Array.isArray(body) ? body : [body];
  if (!list.every((row) => row !== null && typeof row === "object" && !Array.isArray(row))) {
    throw badRequest("PGRST102", "Empty or invalid json");
  }
  const rows = list as Row[];
  const columnsParam = request.params.get("columns");
  const columns = columnsParam
    ? splitColumns(columnsParam)
    : Array.isArray(body)
      ? Object.keys(rows[0] ?? {})
      : null;
  if (!columns) return rows;
  if (!columnsParam && !rows.every((row) => sameKeys(Object.keys(row), columns))) {
    throw badRequest("PGRST102", "All object keys must match");
  }
  return rows.map((row) => {
    const picked: Row = {};
    for (const column of columns) {
      if (Object.hasOwn(row, column)) picked[column] = row[column];
      else if (!prefs.missingDefault) picked[column] = null;
    }
    return picked;
  });
}

const splitColumns = (text: string) =>
  text.split(",").map((column) => column.trim().replace(/^"(.*)"$/, "$1"));

const sameKeys = (a: string[], b: string[]) =>
  a.length === b.length && a.every((key) => b.includes(key));

function write(
  access: Access,
  request: RestRequest,
  query: ReadQuery,
  prefs: Preferences,
): { rows: Row[]; status: number } {
  const { db } = access;
  const table = request.table;
  if (request.method === "POST") {
    const conflict = request.params.get("on_conflict");
    const key = conflict ? splitColumns(conflict) : db.table(table).primaryKey;
    if (prefs.resolution && !db.isKey(table, key)) {
      throw badRequest(
        "42P10",
        "there is no unique or exclusion constraint matching the ON CONFLICT specification",
      );
    }
    const written: Row[] = [];
    for (const values of insertRows(request, prefs)) {
      const existing =
        prefs.resolution &&
        key.every((column) => values[column] !== undefined && values[column] !== null)
          ? db.findByKey(table, key, values)
          : undefined;
      if (existing) {
        if (prefs.resolution === "ignore-duplicates") continue;
        if (!access.visible(table, existing)) {
          throw new ApiError(
            403,
            "42501",
            `new row violates row-level security policy for table "${table}"`,
          );
        }
        const patch = Object.fromEntries(
          Object.entries(values).filter(([, value]) => value !== undefined),
        );
        written.push(db.update(table, existing, patch));
        access.checkWrite(table, "update", existing);
        access.afterWrite?.(table, "update", existing);
      } else {
        const row = db.insert(table, values);
        access.checkWrite(table, "insert", row);
        access.afterWrite?.(table, "insert", row);
        written.push(row);
      }
    }
    return { rows: written, status: 201 };
  }
  if (request.method === "PATCH") {
    if (request.body === null || typeof request.body !== "object" || Array.isArray(request.body)) {
      throw badRequest("PGRST102", "Empty or invalid json");
    }
    const patch = request.body as Row;
    const rows = targets(access, table, query, "UPDATE");
    for (const row of rows) {
      db.update(table, row, patch);
      access.checkWrite(table, "update", row);
      access.afterWrite?.(table, "update", row);
    }
    return { rows, status: 200 };
  }
  const rows = targets(access, table, query, "DELETE").map((row) => {
    access.checkWrite(table, "delete", row);
    return row;
  });
  const before = rows.map((row) => structuredClone(row));
  rows.forEach((row) => {
    db.delete(table, row);
    access.afterWrite?.(table, "delete", row);
  });
  return { rows: before, status: 200 };
}

/** Answers one table request: a read (GET, HEAD) or a write (POST, PATCH, DELETE). */
export function handleTable(access: Access, request: RestRequest): RestResponse {
  const query = parseReadQuery(request.params);
  const prefs = parsePrefer(request.headers);
  access.db.table(request.table);

  if (request.method === "GET" || request.method === "HEAD") {
    const range = parseRange(request.headers);
    if (range && !query.offset.has("") && !query.limit.has("")) {
      query.offset.set("", range.offset);
      if (range.limit !== undefined) query.limit.set("", range.limit);
    }
    const { rows, total } = read(access, request.table, query);
    const offset = query.offset.get("") ?? 0;
    const count = prefs.count ? total : null;
    const headers = { "Content-Range": contentRange(offset, rows.length, count) };
    const body = shape(rows, request.headers);
    // A page past the end answers empty with the count rather than a range error, so a
    // client paging by count sees where the rows end.
    const partial = count !== null && rows.length > 0 && rows.length < count;
    return {
      status: partial ? 206 : 200,
      headers,
      ...(request.method === "GET" ? { body } : {}),
    };
  }

  if (!["POST", "PATCH", "DELETE"].includes(request.method)) {
    throw new ApiError(405, "PGRST117", `Unsupported HTTP method: ${request.method}`);
  }
  return access.db.transaction(() => {
    const { rows, status } = write(access, request, query, prefs);
    const headers: Record<string, string> = {
      "Content-Range": `*/${prefs.count ? rows.length : "*"}`,
    };
    const returned = read(access, request.table, representationQuery(query), rows).rows;
    if (wantsObject(request.headers) && rows.length !== 1) throw notOneRow(rows.length);
    if (prefs.return !== "representation") {
      return { status: status === 201 ? 201 : 204, headers };
    }
    return { status, headers, body: shape(returned, request.headers) };
  });
}

/** Shapes an RPC result: a set of rows answers as a list, or as one object when asked for one. */
export function rpcResponse(result: unknown, headers: Headers): RestResponse {
  if (Array.isArray(result)) {
    return {
      status: 200,
      headers: { "Content-Range": contentRange(0, result.length, null) },
      body: shape(result as Row[], headers),
    };
  }
  return { status: 200, headers: {}, body: result === undefined ? null : result };
}
