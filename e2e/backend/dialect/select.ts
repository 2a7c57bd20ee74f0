import { badRequest } from "./errors";

export type SelectItem =
  | { kind: "star" }
  | { kind: "column"; name: string; alias: string; cast: string | null }
  | {
      kind: "embed";
      /** A table name, or a foreign-key column of the outer table. */
      relation: string;
      alias: string;
      /** A foreign-key name or column that picks one of several relationships. */
      hint: string | null;
      inner: boolean;
      /** `...Table(columns)`: the columns are lifted into the outer row. */
      spread: boolean;
      items: SelectItem[];
    };

const parseError = (text: string, at: number) =>
  badRequest(
    "PGRST100",
    `"failed to parse select parameter (${text})" (line 1, column ${at + 1})`,
    "unexpected input",
  );

/** Parses the `select` parameter: columns, `*`, aliases, casts and nested embeds with hints. */
export function parseSelect(text: string): SelectItem[] {
  let at = 0;

  const name = (): string => {
    if (text[at] === '"') {
      const end = text.indexOf('"', at + 1);
      if (end < 0) throw parseError(text, at);
      const quoted = text.slice(at + 1, end);
      at = end + 1;
      return quoted;
    }
    const match = /^[A-Za-z0-9_$*-]+/.exec(text.slice(at));
    if (!match) throw parseError(text, at);
    at += match[0].length;
    return match[0];
  };

  const item = (): SelectItem => {
    const spread = text.startsWith("...", at);
    if (spread) at += 3;
    let first = name();
    let alias: string | null = null;
    if (text[at] === ":" && text[at + 1] !== ":") {
      at += 1;
      alias = first;
      first = name();
    }
    const hints: string[] = [];
    while (text[at] === "!") {
      at += 1;
      hints.push(name());
    }
    if (text[at] === "(") {
      at += 1;
      const items = text[at] === ")" ? [] : list();
      if (text[at] !== ")") throw parseError(text, at);
      at += 1;
      const inner = hints.includes("inner");
      const hint = hints.find((h) => h !== "inner" && h !== "left") ?? null;
      return { kind: "embed", relation: first, alias: alias ?? first, hint, inner, spread, items };
    }
    if (spread || hints.length > 0) throw parseError(text, at);
    if (first === "*") {
      if (alias) throw parseError(text, at);
      return { kind: "star" };
    }
    let cast: string | null = null;
    if (text.startsWith("::", at)) {
      at += 2;
      cast = name();
    }
    return { kind: "column", name: first, alias: alias ?? first, cast };
  };

  const list = (): SelectItem[] => {
    const items = [item()];
    while (text[at] === ",") {
      at += 1;
      items.push(item());
    }
    return items;
  };

  if (text === "") return [{ kind: "star" }];
  const items = list();
  if (at !== text.length) throw parseError(text, at);
  return items;
}
