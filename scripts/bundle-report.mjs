// Prints what the built front end weighs against its budget: every script together, plain and
// Brotli-compressed as the shell packs them, and the scripts the point of sale needs before it
// paints (the entry, the sales screen's chunk and everything they import statically). It
// reports and never fails the build.
//
//   node scripts/bundle-report.mjs [dist-folder]
import { promisify } from "node:util";
import { brotliCompress, constants } from "node:zlib";
import { posPaintScripts, readScripts } from "./bundle-scripts.mjs";

const BUDGET = { totalPlain: 1_400_000, totalBrotli: 350_000, posPlain: 500_000 };

const dist = process.argv[2] ?? "dist";

const compress = promisify(brotliCompress);
// The shell packs with the highest quality; so does this count.
const brotliSize = async (bytes) =>
  (await compress(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } })).length;

const kB = (bytes) => `${(bytes / 1000).toFixed(1)} kB`;
const verdict = (bytes, budget) =>
  `${kB(bytes).padStart(10)}  (budget ${kB(budget)}: ${bytes <= budget ? "within" : `over by ${kB(bytes - budget)}`})`;

const files = readScripts(dist);
const scripts = new Map(
  await Promise.all(
    [...files].map(async ([name, bytes]) => [
      name,
      { plain: bytes.length, brotli: await brotliSize(bytes) },
    ]),
  ),
);
const posScripts = posPaintScripts(dist, files);

const sum = (list, field) => list.reduce((total, script) => total + script[field], 0);
const all = [...scripts.values()];

console.log(`\nFront-end scripts (${scripts.size} files, kB = 1000 bytes):`);
console.log(`  all scripts, plain         ${verdict(sum(all, "plain"), BUDGET.totalPlain)}`);
console.log(`  all scripts, Brotli        ${verdict(sum(all, "brotli"), BUDGET.totalBrotli)}`);
if (posScripts) {
  const pos = [...posScripts].map((name) => scripts.get(name));
  console.log(
    `  point of sale paint, plain ${verdict(sum(pos, "plain"), BUDGET.posPlain)}, ${pos.length} scripts`,
  );
} else console.log("  point of sale paint: entry or sales-screen chunk not found");
console.log("  largest scripts:");
for (const [name, script] of [...scripts].sort((a, b) => b[1].plain - a[1].plain).slice(0, 8))
  console.log(`    ${kB(script.plain).padStart(10)} ${kB(script.brotli).padStart(10)} br  ${name}`);
