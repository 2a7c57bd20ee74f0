// The built front end's scripts, and those the point of sale needs before it paints: the
// entry, the sales screen's chunk and everything they import statically. Shared by the size
// report and the attribution of bytes to packages.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

// The sales screen's chunk is named after its module.
const POS_CHUNK = /^pos-page-[\w-]+\.js$/;

// Every script of `dist/assets`, by file name.
export function readScripts(dist) {
  const assets = join(dist, "assets");
  return new Map(
    readdirSync(assets)
      .filter((name) => name.endsWith(".js"))
      .map((name) => [name, readFileSync(join(assets, name))]),
  );
}

// A chunk's static imports of its sibling chunks, as the bundler writes them:
// `import{…}from"./x.js"` or `import"./x.js"`. Dynamic imports (`import("./x.js")`) are not
// static and stay out.
function staticImports(code) {
  const found = new Set();
  for (const match of code.matchAll(
    /\bimport\s*(?:[\w${}*,\s]+?\s*from\s*)?["']\.\/([\w.-]+\.js)["']/g,
  ))
    found.add(match[1]);
  return found;
}

function closure(roots, scripts) {
  const seen = new Set();
  const pending = [...roots];
  while (pending.length > 0) {
    const name = pending.pop();
    if (seen.has(name) || !scripts.has(name)) continue;
    seen.add(name);
    pending.push(...staticImports(scripts.get(name).toString("utf8")));
  }
  return seen;
}

// The names of the scripts the point of sale paints with, or null when the entry or the sales
// screen's chunk is not found.
export function posPaintScripts(dist, scripts) {
  const entry = /<script[^>]+src="\/?assets\/([\w.-]+\.js)"/.exec(
    readFileSync(join(dist, "index.html"), "utf8"),
  )?.[1];
  const posChunk = [...scripts.keys()].find((name) => POS_CHUNK.test(name));
  return entry && posChunk ? closure([entry, posChunk], scripts) : null;
}
