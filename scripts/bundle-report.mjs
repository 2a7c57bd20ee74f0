// Prints what the built front end weighs against its budget: every script together, plain and
// Brotli-compressed as the shell packs them, and the scripts the point of sale needs before it
// paints (the entry, the sales screen's chunk and everything they import statically). It
// reports and never fails the build.
//
//   node scripts/bundle-report.mjs [dist-folder]
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { brotliCompress, constants } from "node:zlib";

const BUDGET = { totalPlain: 1_400_000, totalBrotli: 350_000, posPlain: 500_000 };
// The sales screen's chunk is named after its module.
const POS_CHUNK = /^pos-page-[\w-]+\.js$/;

const dist = process.argv[2] ?? "dist";
const assets = join(dist, "assets");

const compress = promisify(brotliCompress);
// The shell packs with the highest quality; so does this count.
const brotliSize = async (bytes) =>
  (await compress(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } })).length;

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
    pending.push(...staticImports(scripts.get(name).text));
  }
  return seen;
}

const kB = (bytes) => `${(bytes / 1000).toFixed(1)} kB`;
const verdict = (bytes, budget) =>
  `${kB(bytes).padStart(10)}  (budget ${kB(budget)}: ${bytes <= budget ? "within" : `over by ${kB(bytes - budget)}`})`;

const names = readdirSync(assets).filter((name) => name.endsWith(".js"));
const scripts = new Map(
  await Promise.all(
    names.map(async (name) => {
      const bytes = readFileSync(join(assets, name));
      return [
        name,
        { text: bytes.toString("utf8"), plain: bytes.length, brotli: await brotliSize(bytes) },
      ];
    }),
  ),
);

const entry = /<script[^>]+src="\/?assets\/([\w.-]+\.js)"/.exec(
  readFileSync(join(dist, "index.html"), "utf8"),
)?.[1];
const posChunk = names.find((name) => POS_CHUNK.test(name));
const posScripts = closure([entry, posChunk].filter(Boolean), scripts);

const sum = (list, field) => list.reduce((total, script) => total + script[field], 0);
const all = [...scripts.values()];
const pos = [...posScripts].map((name) => scripts.get(name));

console.log(`\nFront-end scripts (${scripts.size} files, kB = 1000 bytes):`);
console.log(`  all scripts, plain         ${verdict(sum(all, "plain"), BUDGET.totalPlain)}`);
console.log(`  all scripts, Brotli        ${verdict(sum(all, "brotli"), BUDGET.totalBrotli)}`);
if (entry && posChunk)
  console.log(
    `  point of sale paint, plain ${verdict(sum(pos, "plain"), BUDGET.posPlain)}, ${pos.length} scripts`,
  );
else console.log("  point of sale paint: entry or sales-screen chunk not found");
console.log("  largest scripts:");
for (const [name, script] of [...scripts].sort((a, b) => b[1].plain - a[1].plain).slice(0, 8))
  console.log(`    ${kB(script.plain).padStart(10)} ${kB(script.brotli).padStart(10)} br  ${name}`);
