import { badRequest } from "./errors";
import type { ColumnType, Row } from "./schema";

export type Condition =
  | {
      kind: "test";
      column: string;
      negate: boolean;
      op: string;
      modifier: "any" | "all" | null;
      value: string;
    }
  | { kind: "group"; op: "and" | "or"; negate: boolean; conditions: Condition[] };

/** Three-valued truth, as SQL compares: null stands for "unknown" (a comparison with NULL). */
export type Truth = boolean | null;

const OPERATORS = new Set([
  "eq",
  "neq",
  "gt",
  "gte",
  "lt",
  "lte",
  "like",
  "ilike",
  "match",
  "imatch",
  "in",
  "is",
  "isdistinct",
  "cs",
  "cd",
]);

const filterError = (text: string) =>
  badRequest(
    "PGRST100",
    `"failed to parse filter (${text})" (line 1, column 1)`,
    "unexpected input",
  );

/** Splits at top-level commas, keeping parenthesised and double-quoted parts whole. */
export function splitList(text: string): string[] {
  const parts: string[] = [];
  let depth = 0;
  let quoted = false;
  let current = "";
  for (let i = 0; i < text.length; i += 1) {
    const c = text.charAt(i);
    if (quoted && c === "\\" && i + 1 < text.length) {
      current += c + text[i + 1];
      i += 1;
      continue;
    }
    if (c === '"') quoted = !quoted;
    else if (!quoted && c === "(") depth += 1;
    else if (!quoted && c === ")") depth -= 1;
    if (c === "," && depth === 0 && !quoted) {
      parts.push(current);
      current = "";
    } else {
      current += c;
    }
  }
  if (quoted || depth !== 0) throw filterError(text);
  parts.push(current);
  return parts;
}

/** Removes the double quotes around a value and its backslash escapes. */
export function unquote(text: string): string {
  if (text.length >= 2 && text.startsWith('"') && text.endsWith('"')) {
    return text.slice(1, -1).replace(/\\(.)/g, "$1");
  }
  return text;
}

/** Parses `[not.]op[(any|all)].value`, the right-hand side of a column filter. */
export function parseTest(column: string, text: string): Condition {
  let rest = text;
  let negate = false;
  if (rest.startsWith("not.")) {
    negate = true;
    rest = rest.slice(4);
  }
  const match = /^([a-z]+)(?:\((any|all)\))?\./.exec(rest);
  if (!match || !OPERATORS.has(match[1] ?? "")) throw filterError(`${column}=${text}`);
  return {
    kind: "test",
    column,
    negate,
    op: match[1] ?? "",
    modifier: (match[2] as "any" | "all" | undefined) ?? null,
    value: rest.slice(match[0].length),
  };
}

/** Parses the value of an `or`/`and` parameter: `(cond,cond,...)`, conditions nesting. */
export function parseGroup(op: "and" | "or", negate: boolean, text: string): Condition {
  if (!text.startsWith("(") || !text.endsWith(")")) throw filterError(`${op}=${text}`);
  const conditions = splitList(text.slice(1, -1)).map((part) => {
    const nested = /^(not\.)?(and|or)(\(.*\))$/s.exec(part);
    if (nested) return parseGroup(nested[2] as "and" | "or", Boolean(nested[1]), nested[3] ?? "");
    const dot = part.indexOf(".");
    if (dot <= 0) throw filterError(part);
    return parseTest(part.slice(0, dot), part.slice(dot + 1));
  });
  return { kind: "group", op, negate, conditions };
}

const collator = new Intl.Collator("es", { sensitivity: "variant" });

/** Orders two non-null values of a column as the database orders that column's type. */
export function compareValues(a: unknown, b: unknown, type: ColumnType): number {
  if (type === "int" || type === "float") return Number(a) - Number(b);
  if (type === "bool") return Number(a === true) - Number(b === true);
  if (type === "timestamptz") return Date.parse(String(a)) - Date.parse(String(b));
  if (type === "json") return collator.compare(JSON.stringify(a), JSON.stringify(b));
  return collator.compare(String(a), String(b));
}

function literal(text: string, type: ColumnType, column: string): unknown {
  const value = unquote(text);
  if (type === "int" || type === "float") {
    const number = Number(value);
    if (value.trim() === "" || Number.isNaN(number)) {
      throw badRequest(
        "22P02",
        `invalid input syntax for type ${type === "int" ? "integer" : "numeric"}: "${value}"`,
      );
    }
    return number;
  }
  if (type === "bool") {
    if (value !== "true" && value !== "false") {
      throw badRequest("22P02", `invalid input syntax for type boolean: "${value}" (${column})`);
    }
    return value === "true";
  }
  if (type === "json") {
    try {
      return JSON.parse(value);
    } catch {
      return value;
    }
  }
  return value;
}

/** A LIKE pattern as a regular expression: `%` and `*` any text, `_` one character, `\x` a literal x. */
function likePattern(pattern: string, caseless: boolean): RegExp {
  let source = "";
  const text = unquote(pattern);
  for (let i = 0; i < text.length; i += 1) {
    let c = text.charAt(i);
    if (c === "\\" && i + 1 < text.length) {
      i += 1;
      c = text.charAt(i);
    } else if (c === "*" || c === "%") {
      source += ".*";
      continue;
    } else if (c === "_") {
      source += ".";
      continue;
    }
    source += c.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  }
  return new RegExp(`^${source}$`, caseless ? "is" : "s");
}

function contains(outer: unknown, inner: unknown): boolean {
  if (Array.isArray(outer) && Array.isArray(inner)) {
    return inner.every((item) => outer.some((candidate) => contains(candidate, item)));
  }
  if (outer && inner && typeof outer === "object" && typeof inner === "object") {
    return Object.entries(inner).every(([key, value]) =>
      contains((outer as Record<string, unknown>)[key], value),
    );
  }
  return outer === inner;
}

function arrayLiteral(text: string): unknown[] {
  const value = unquote(text);
  if (value.startsWith("{") && value.endsWith("}")) {
    return value.length === 2 ? [] : splitList(value.slice(1, -1)).map(unquote);
  }
  return JSON.parse(value) as unknown[];
}

function testOne(
  value: unknown,
  op: string,
  text: string,
  type: ColumnType,
  column: string,
): Truth {
  if (op === "is") {
    if (text === "null" || text === "unknown") return value === null;
    if (text === "not_null") return value !== null;
    if (text === "true") return value === true;
    if (text === "false") return value === false;
    throw filterError(`${column}=is.${text}`);
  }
  if (op === "isdistinct") {
    const other = literal(text, type, column);
    return value === null ? other !== null : compareValues(value, other, type) !== 0;
  }
  if (value === null) return null;
  switch (op) {
    case "eq":
    case "neq":
    case "gt":
    case "gte":
    case "lt":
    case "lte": {
      const order = compareValues(value, literal(text, type, column), type);
      if (op === "eq") return order === 0;
      if (op === "neq") return order !== 0;
      if (op === "gt") return order > 0;
      if (op === "gte") return order >= 0;
      if (op === "lt") return order < 0;
      return order <= 0;
    }
    case "like":
    case "ilike":
      return likePattern(text, op === "ilike").test(String(value));
    case "match":
    case "imatch":
      return new RegExp(unquote(text), op === "imatch" ? "i" : "").test(String(value));
    case "in": {
      if (!text.startsWith("(") || !text.endsWith(")")) throw filterError(`${column}=in.${text}`);
      const items = text.length === 2 ? [] : splitList(text.slice(1, -1));
      return items.some((item) => compareValues(value, literal(item, type, column), type) === 0);
    }
    case "cs":
      return contains(value, type === "json" ? literal(text, type, column) : arrayLiteral(text));
    case "cd":
      return contains(type === "json" ? literal(text, type, column) : arrayLiteral(text), value);
  }
  throw filterError(`${column}=${op}.${text}`);
}

const not = (truth: Truth): Truth => (truth === null ? null : !truth);

/**
 * The value a filter's left-hand side names: a column, or a path into a json column
 * (`metadata->posContext->>checkoutAttemptId`), where `->` steps to a json value and a last
 * `->>` to its text. A step that finds nothing is null, as in SQL.
 */
function operand(
  row: Row,
  column: string,
  typeOf: (column: string) => ColumnType,
): { value: unknown; type: ColumnType } {
  const [name = "", ...steps] = column.split(/(?=->)/);
  const type = typeOf(name);
  let value: unknown = row[name] ?? null;
  if (steps.length === 0) return { value, type };
  if (type !== "json") throw badRequest("42883", `operator does not exist: ${type} -> unknown`);
  let asText = false;
  for (const [index, step] of steps.entries()) {
    asText = step.startsWith("->>");
    if (asText && index < steps.length - 1) {
      throw badRequest("42883", "operator does not exist: text -> unknown");
    }
    const key = step.slice(asText ? 3 : 2);
    if (Array.isArray(value) && /^-?\d+$/.test(key)) {
      value = value.at(Number(key)) ?? null;
    } else if (value && typeof value === "object" && !Array.isArray(value)) {
      value = (value as Record<string, unknown>)[key] ?? null;
    } else {
      value = null;
    }
  }
  if (!asText) return { value, type: "json" };
  return {
    value: value === null || typeof value === "string" ? value : JSON.stringify(value),
    type: "text",
  };
}

/**
 * Evaluates a condition on one row. `typeOf` gives a column's type and refuses unknown
 * columns; a `not` on a comparison with NULL stays unknown, as in SQL.
 */
export function evaluate(
  row: Row,
  condition: Condition,
  typeOf: (column: string) => ColumnType,
): Truth {
  if (condition.kind === "group") {
    let result: Truth = condition.op === "and";
    for (const inner of condition.conditions) {
      const truth = evaluate(row, inner, typeOf);
      if (condition.op === "and") {
        if (truth === false) return condition.negate ? true : false;
        if (truth === null) result = null;
      } else {
        if (truth === true) return condition.negate ? false : true;
        if (truth === null) result = null;
      }
    }
    return condition.negate ? not(result) : result;
  }
  const { value, type } = operand(row, condition.column, typeOf);
  let truth: Truth;
  if (condition.modifier) {
    const results = arrayLiteral(condition.value).map((item) =>
      testOne(value, condition.op, String(item), type, condition.column),
    );
    truth =
      condition.modifier === "any"
        ? results.some((r) => r === true)
          ? true
          : results.some((r) => r === null)
            ? null
            : false
        : results.every((r) => r === true)
          ? true
          : results.some((r) => r === false)
            ? false
            : null;
  } else {
    truth = testOne(value, condition.op, condition.value, type, condition.column);
  }
  return condition.negate ? not(truth) : truth;
}
