import type { Database } from "./database";
import { ApiError, badRequest, unknownColumn } from "./errors";
import {
  type Condition,
  compareValues,
  evaluate,
  parseGroup,
  parseTest,
  splitList,
  type Truth,
} from "./filters";
import type { ColumnType, ForeignKey, Row, TableDef } from "./schema";
import { parseSelect, type SelectItem } from "./select";

export interface OrderTerm {
  /** Alias of a to-one embed whose column orders the rows, or null for an own column. */
  embed: string | null;
  column: string;
  descending: boolean;
  nullsFirst: boolean;
}

/** The read part of a request: what to select, and per embedding path its filters, order and page. */
export interface ReadQuery {
  select: SelectItem[];
  /** Keyed by embedding path: "" for the top level, "alias" or "alias.inner" below it. */
  filters: Map<string, Condition[]>;
  order: Map<string, OrderTerm[]>;
  limit: Map<string, number>;
  offset: Map<string, number>;
}

/** Parameters that carry no filter. */
const RESERVED = new Set(["select", "columns", "on_conflict"]);

function pushTo<T>(map: Map<string, T[]>, key: string, value: T) {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

function parseOrder(text: string): OrderTerm[] {
  return splitList(text).map((term) => {
    const match =
      /^(?:([^.()]+)\(([^()]+)\)|([^.()]+))((?:\.(?:asc|desc|nullsfirst|nullslast))*)$/.exec(term);
    if (!match) {
      throw badRequest(
        "PGRST100",
        `"failed to parse order (${text})" (line 1, column 1)`,
        "unexpected input",
      );
    }
    const modifiers = (match[4] ?? "").split(".").filter(Boolean);
    const descending = modifiers.includes("desc");
    const nullsFirst = modifiers.includes("nullsfirst")
      ? true
      : modifiers.includes("nullslast")
        ? false
        : descending;
    return {
      embed: match[1] ?? null,
      column: match[2] ?? match[3] ?? "",
      descending,
      nullsFirst,
    };
  });
}

const count = (text: string, what: string) => {
  if (!/^\d+$/.test(text)) throw badRequest("PGRST100", `"failed to parse ${what} (${text})"`);
  return Number(text);
};

/** Reads the select list, filters, order and paging out of a request's query parameters. */
export function parseReadQuery(params: URLSearchParams): ReadQuery {
  const query: ReadQuery = {
    select: parseSelect(params.get("select") ?? "*"),
    filters: new Map(),
    order: new Map(),
    limit: new Map(),
    offset: new Map(),
  };
  for (const [key, value] of params) {
    if (RESERVED.has(key)) continue;
    const logic = /^(?:(.+)\.)?(not\.)?(or|and)$/.exec(key);
    const paging = /^(?:(.+)\.)?(order|limit|offset)$/.exec(key);
    if (logic) {
      pushTo(
        query.filters,
        logic[1] ?? "",
        parseGroup(logic[3] as "or" | "and", Boolean(logic[2]), value),
      );
    } else if (paging) {
      const path = paging[1] ?? "";
      if (paging[2] === "order") query.order.set(path, parseOrder(value));
      else query[paging[2] as "limit" | "offset"].set(path, count(value, paging[2] ?? ""));
    } else {
      const dot = key.lastIndexOf(".");
      pushTo(query.filters, dot < 0 ? "" : key.slice(0, dot), parseTest(key.slice(dot + 1), value));
    }
  }
  return query;
}

export interface Relationship {
  target: string;
  localColumn: string;
  remoteColumn: string;
  toOne: boolean;
}

/** Finds the one foreign key that links `from` to the embedded `relation`, honouring a hint. */
export function findRelationship(
  db: Database,
  from: string,
  relation: string,
  hint: string | null,
): Relationship {
  const keys = db.schema.foreignKeys;
  const matchesHint = (key: ForeignKey) =>
    hint === null || hint === key.name || hint === key.column;
  const candidates: { key: ForeignKey; relationship: Relationship }[] = [];
  if (db.tables.has(relation)) {
    for (const key of keys) {
      if (!matchesHint(key)) continue;
      if (key.table === from && key.refTable === relation) {
        candidates.push({
          key,
          relationship: {
            target: relation,
            localColumn: key.column,
            remoteColumn: key.refColumn,
            toOne: true,
          },
        });
      }
      if (key.refTable === from && key.table === relation) {
        candidates.push({
          key,
          relationship: {
            target: relation,
            localColumn: key.refColumn,
            remoteColumn: key.column,
            toOne: db.isKey(relation, [key.column]),
          },
        });
      }
    }
  } else {
    for (const key of keys) {
      if (
        key.table === from &&
        (key.column === relation || key.name === relation) &&
        matchesHint(key)
      ) {
        candidates.push({
          key,
          relationship: {
            target: key.refTable,
            localColumn: key.column,
            remoteColumn: key.refColumn,
            toOne: true,
          },
        });
      }
    }
  }
  if (candidates.length === 0) {
    throw new ApiError(
      400,
      "PGRST200",
      `Could not find a relationship between '${from}' and '${relation}' in the schema cache`,
      `Searched for a foreign key relationship between '${from}' and '${relation}'${hint ? ` using the hint '${hint}'` : ""} in the schema 'public', but no matches were found.`,
    );
  }
  if (candidates.length > 1) {
    throw new ApiError(
      300,
      "PGRST201",
      `Could not embed because more than one relationship was found for '${from}' and '${relation}'`,
      candidates.map(({ key }) => `${key.name} (${key.table}.${key.column})`).join("; "),
      `Try changing '${relation}' to one of the following: ${candidates
        .map(({ key }) => `'${relation}!${key.name}'`)
        .join(", ")}. Find the desired relationship in the 'details' key.`,
    );
  }
  const [only] = candidates;
  if (!only) throw new Error("unreachable: one candidate was counted");
  return only.relationship;
}

/** A row read at some level, with the embedded rows resolved for it. */
interface Resolved {
  row: Row;
  embeds: Map<string, Resolved | Resolved[] | null>;
}

export interface ReadContext {
  db: Database;
  /** Row-level rule: whether the caller may see this row of this table. */
  visible: (table: string, row: Row) => boolean;
}

type EmbedItem = Extract<SelectItem, { kind: "embed" }>;

function typeLookup(table: TableDef): (column: string) => ColumnType {
  return (column) => {
    const def = table.columns[column];
    if (!def) throw unknownColumn(table.name, column);
    return def.type;
  };
}

function compareNullable(a: unknown, b: unknown, type: ColumnType, term: OrderTerm): number {
  const aNull = a === null || a === undefined;
  const bNull = b === null || b === undefined;
  if (aNull || bNull) {
    if (aNull && bNull) return 0;
    return aNull === term.nullsFirst ? -1 : 1;
  }
  const order = compareValues(a, b, type);
  return term.descending ? -order : order;
}

class Reader {
  constructor(
    private readonly ctx: ReadContext,
    private readonly query: ReadQuery,
  ) {}

  /** Filters, embeds, orders and pages rows of `table` at `path`; `count` is before paging. */
  level(tableName: string, items: SelectItem[], path: string, candidates: readonly Row[]) {
    const table = this.ctx.db.table(tableName);
    const typeOf = typeLookup(table);
    const embeds = items.filter((item): item is EmbedItem => item.kind === "embed");
    const embedAliases = new Set(embeds.map((item) => item.alias));
    const conditions = this.query.filters.get(path) ?? [];
    const ownConditions = conditions.filter(
      (condition) => condition.kind === "group" || !embedAliases.has(condition.column),
    );
    const embedConditions = conditions.filter(
      (condition): condition is Extract<Condition, { kind: "test" }> =>
        condition.kind === "test" && embedAliases.has(condition.column),
    );
    this.checkPaths(path, embedAliases);

    let resolved: Resolved[] = [];
    for (const row of candidates) {
      if (!this.ctx.visible(table.name, row)) continue;
      if (!ownConditions.every((condition) => evaluate(row, condition, typeOf) === true)) continue;
      const entry: Resolved = { row, embeds: new Map() };
      let keep = true;
      for (const item of embeds) {
        const value = this.embed(table.name, row, item, path);
        entry.embeds.set(item.alias, value);
        const empty = value === null || (Array.isArray(value) && value.length === 0);
        if (item.inner && empty) keep = false;
      }
      for (const condition of embedConditions) {
        const value = entry.embeds.get(condition.column);
        const empty = value === null || (Array.isArray(value) && value.length === 0);
        if (condition.op !== "is" || condition.value !== "null") {
          throw badRequest("PGRST100", `an embedded resource can only be filtered with is.null`);
        }
        const truth: Truth = condition.negate ? !empty : empty;
        if (!truth) keep = false;
      }
      if (keep) resolved.push(entry);
    }

    const order = this.query.order.get(path);
    if (order) resolved = this.sort(table, resolved, order, embeds);
    const total = resolved.length;
    const offset = this.query.offset.get(path) ?? 0;
    const limit = this.query.limit.get(path);
    resolved = resolved.slice(offset, limit === undefined ? undefined : offset + limit);
    return { rows: resolved.map((entry) => this.project(table, items, entry)), total, resolved };
  }

  private embed(
    from: string,
    row: Row,
    item: EmbedItem,
    path: string,
  ): Resolved | Resolved[] | null {
    const relationship = findRelationship(this.ctx.db, from, item.relation, item.hint);
    const key = row[relationship.localColumn];
    const childPath = path ? `${path}.${item.alias}` : item.alias;
    const related =
      key === null || key === undefined
        ? []
        : this.ctx.db
            .read(relationship.target)
            .filter((other) => other[relationship.remoteColumn] === key);
    const { resolved } = this.level(relationship.target, item.items, childPath, related);
    if (relationship.toOne) return resolved[0] ?? null;
    return resolved;
  }

  private sort(
    table: TableDef,
    entries: Resolved[],
    terms: OrderTerm[],
    embeds: EmbedItem[],
  ): Resolved[] {
    const keyed = terms.map((term) => {
      if (term.embed === null) {
        const type = typeLookup(table)(term.column);
        return { term, type, value: (entry: Resolved) => entry.row[term.column] };
      }
      const embed = embeds.find((item) => item.alias === term.embed);
      if (!embed) {
        throw badRequest("PGRST108", `'${term.embed}' is not an embedded resource in this request`);
      }
      const relationship = findRelationship(this.ctx.db, table.name, embed.relation, embed.hint);
      if (!relationship.toOne) {
        throw badRequest(
          "PGRST118",
          `A related order on '${term.embed}' is not possible`,
          "the relationship is not to-one",
        );
      }
      const type = typeLookup(this.ctx.db.table(relationship.target))(term.column);
      const alias = embed.alias;
      return {
        term,
        type,
        value: (entry: Resolved) =>
          (entry.embeds.get(alias) as Resolved | null)?.row[term.column] ?? null,
      };
    });
    return [...entries].sort((a, b) => {
      for (const { term, type, value } of keyed) {
        const order = compareNullable(value(a), value(b), type, term);
        if (order !== 0) return order;
      }
      return 0;
    });
  }

  private project(table: TableDef, items: SelectItem[], entry: Resolved): Row {
    const out: Row = {};
    for (const item of items) {
      if (item.kind === "star") {
        Object.assign(out, structuredClone(entry.row));
      } else if (item.kind === "column") {
        const type = typeLookup(table)(item.name);
        out[item.alias] = cast(structuredClone(entry.row[item.name] ?? null), item.cast, type);
      } else {
        const value = entry.embeds.get(item.alias) ?? null;
        const relationship = findRelationship(this.ctx.db, table.name, item.relation, item.hint);
        const target = this.ctx.db.table(relationship.target);
        const projectOne = (inner: Resolved) => this.project(target, item.items, inner);
        if (item.spread) {
          if (!relationship.toOne) {
            throw badRequest(
              "PGRST119",
              `A spread operation on '${item.relation}' is not possible`,
            );
          }
          const spread = value === null ? null : projectOne(value as Resolved);
          for (const inner of item.items) {
            if (inner.kind === "column") out[inner.alias] = spread?.[inner.alias] ?? null;
          }
          if (spread) Object.assign(out, spread);
        } else if (Array.isArray(value)) {
          out[item.alias] = value.map(projectOne);
        } else {
          out[item.alias] = value === null ? null : projectOne(value);
        }
      }
    }
    return out;
  }

  private checkPaths(path: string, aliases: Set<string>): void {
    const keys = [
      ...this.query.filters.keys(),
      ...this.query.order.keys(),
      ...this.query.limit.keys(),
    ];
    for (const key of keys) {
      if (!key.startsWith(path ? `${path}.` : "") || key === path) continue;
      const next = key.slice(path ? path.length + 1 : 0).split(".")[0] ?? "";
      if (!aliases.has(next)) {
        throw badRequest("PGRST108", `'${next}' is not an embedded resource in this request`);
      }
    }
  }
}

function cast(value: unknown, to: string | null, type: ColumnType): unknown {
  if (to === null || value === null) return value;
  if (to === "text" || to === "varchar")
    return typeof value === "object" ? JSON.stringify(value) : String(value);
  if (to === "int" || to === "integer" || to === "int4" || to === "int8" || to === "bigint") {
    return Math.trunc(Number(value));
  }
  if (to === "numeric" || to === "float" || to === "float8") return Number(value);
  if (to === "json" || to === "jsonb") return value;
  throw badRequest("42846", `cannot cast type ${type} to ${to}`);
}

/** Runs a read of `table` (or of the given rows of it, for the rows a write returns). */
export function read(
  ctx: ReadContext,
  table: string,
  query: ReadQuery,
  rows: readonly Row[] = ctx.db.read(table),
): { rows: Row[]; total: number } {
  const { rows: out, total } = new Reader(ctx, query).level(table, query.select, "", rows);
  return { rows: out, total };
}
