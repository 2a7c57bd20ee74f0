// Prints what the built front end weighs: every script together, plain and Brotli-compressed as
// the shell packs them, and the scripts the point of sale needs before it paints (the entry, the
// sales screen's chunk and everything they import statically). Each figure has a ceiling set
// just above the size of the release it was last raised for, so the build fails when the scripts
// grow and the growth is seen; raise a ceiling only on purpose, for growth that earns it.
//
//   node scripts/bundle-report.mjs [dist-folder]
import { promisify } from "node:util";
import { brotliCompress, constants } from "node:zlib";
import { posPaintScripts, readScripts } from "./bundle-scripts.mjs";

const CEILING = { totalPlain: 1_995_000, totalBrotli: 545_000, posPlain: 790_000 };

const dist = process.argv[2] ?? "dist";

const compress = promisify(brotliCompress);
// The shell packs with the highest quality; so does this count.
const brotliSize = async (bytes) =>
  (await compress(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } })).length;

const kB = (bytes) => `${(bytes / 1000).toFixed(1)} kB`;
// Every figure past its ceiling, and a figure that could not be measured.
const faults = [];
const figure = (label, bytes, ceiling) => {
  if (bytes > ceiling) faults.push(`${label}: ${kB(bytes)}, ceiling ${kB(ceiling)}`);
  return `  ${label.padEnd(26)} ${kB(bytes).padStart(10)}  (ceiling ${kB(ceiling)})`;
};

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
console.log(figure("all scripts, plain", sum(all, "plain"), CEILING.totalPlain));
console.log(figure("all scripts, Brotli", sum(all, "brotli"), CEILING.totalBrotli));
if (posScripts) {
  const pos = [...posScripts].map((name) => scripts.get(name));
  const line = figure("point of sale paint, plain", sum(pos, "plain"), CEILING.posPlain);
  console.log(`${line}, ${pos.length} scripts`);
} else faults.push("point of sale paint: entry or sales-screen chunk not found, so not measured");
console.log("  largest scripts:");
for (const [name, script] of [...scripts].sort((a, b) => b[1].plain - a[1].plain).slice(0, 8))
  console.log(`    ${kB(script.plain).padStart(10)} ${kB(script.brotli).padStart(10)} br  ${name}`);

if (faults.length > 0) {
  console.error(`\nThe front end's scripts fail their size check (scripts/bundle-report.mjs):`);
  for (const line of faults) console.error(`  ${line}`);
  console.error("scripts/bundle-attribution.mjs says where the bytes come from.");
  process.exitCode = 1;
}
