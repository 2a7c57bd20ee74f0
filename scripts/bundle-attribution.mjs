// Says where the built scripts' bytes come from: by package (our own code by front-end folder),
// or by source file, read from the source maps of a build made with them. The size report says
// how much the scripts weigh; this says what to look at.
//
//   npx vite build --sourcemap --outDir /tmp/qv-dist
//   node scripts/bundle-attribution.mjs /tmp/qv-dist [--pos] [--files] [--top N]
//
// --pos counts only the scripts the point of sale paints with; --files lists source files.
// A byte belongs to the source of the mapping segment it falls in; bytes no segment maps (the
// bundler's imports, exports and runtime) count as "(bundler)".
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { posPaintScripts, readScripts } from "./bundle-scripts.mjs";

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: {
    pos: { type: "boolean", default: false },
    files: { type: "boolean", default: false },
    top: { type: "string", default: "40" },
  },
});
const dist = positionals[0] ?? "dist";

const BASE64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const DIGIT = new Map([...BASE64].map((char, index) => [char, index]));

// One generated line's segments, each [column delta, source delta, ...], Base64 VLQ encoded.
function decodeLine(text) {
  const segments = [];
  for (const encoded of text.split(",")) {
    if (encoded === "") continue;
    const fields = [];
    let value = 0;
    let shift = 0;
    for (const char of encoded) {
      const digit = DIGIT.get(char);
      value += (digit & 31) << shift;
      shift += 5;
      if ((digit & 32) === 0) {
        fields.push(value & 1 ? -(value >>> 1) : value >>> 1);
        value = 0;
        shift = 0;
      }
    }
    segments.push(fields);
  }
  return segments;
}

// A package by its name (the innermost node_modules), our code by its front-end folder.
function groupOf(source) {
  if (values.files) return source.replace(/^.*\/node_modules\//, "").replace(/^.*\/frontend\//, "");
  const packages = [...source.matchAll(/node_modules\/((?:@[^/]+\/)?[^/]+)/g)];
  if (packages.length > 0) return packages.at(-1)[1];
  const folder = /\/frontend\/([^/]+)\//.exec(source);
  return folder ? `(ours) ${folder[1]}` : source;
}

const scripts = readScripts(dist);
const chosen = values.pos ? posPaintScripts(dist, scripts) : new Set(scripts.keys());
if (!chosen) throw new Error("The entry or the sales screen's chunk is not in this build.");

const bytes = new Map();
const count = (group, size) => bytes.set(group, (bytes.get(group) ?? 0) + size);
for (const name of chosen) {
  const mapFile = join(dist, "assets", `${name}.map`);
  const lines = scripts.get(name).toString("utf8").split("\n");
  if (!existsSync(mapFile)) {
    count("(bundler)", lines.join("\n").length);
    continue;
  }
  const map = JSON.parse(readFileSync(mapFile, "utf8"));
  const mappings = map.mappings.split(";");
  // The source index carries over from line to line; columns start again on each.
  let source = 0;
  lines.forEach((line, index) => {
    let column = 0;
    let covered = 0;
    const segments = decodeLine(mappings[index] ?? "").map((fields) => {
      column += fields[0];
      if (fields.length > 1) source += fields[1];
      return { column, source: fields.length > 1 ? source : null };
    });
    segments.forEach((segment, at) => {
      const end = segments[at + 1]?.column ?? line.length;
      const group = segment.source === null ? "(bundler)" : groupOf(map.sources[segment.source]);
      count(group, end - segment.column);
      covered += end - segment.column;
    });
    // The line break and whatever precedes the first segment.
    count("(bundler)", line.length - covered + 1);
  });
}

const ranked = [...bytes].sort((a, b) => b[1] - a[1]);
const total = ranked.reduce((sum, [, size]) => sum + size, 0);
const kB = (size) => `${(size / 1000).toFixed(1)} kB`.padStart(10);
console.log(`${kB(total)}  ${chosen.size} scripts${values.pos ? " (point of sale paint)" : ""}`);
for (const [group, size] of ranked.slice(0, Number(values.top)))
  console.log(`${kB(size)}  ${group}`);
