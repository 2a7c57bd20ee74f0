#!/usr/bin/env node
// Copies the display font's 18 TTF files from the installed npm package into
// assets/fonts/Barlow/ under the names the style sheet's font-face rules use
// ("Barlow-SemiBoldItalic.ttf"). The folder is git-ignored: it is made again by every build.
import { copyFileSync, mkdirSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..");
const packageDir = dirname(
  createRequire(import.meta.url).resolve("@expo-google-fonts/barlow/package.json"),
);
const target = join(root, "assets", "fonts", "Barlow");

const weights = [
  [100, "Thin"],
  [200, "ExtraLight"],
  [300, "Light"],
  [400, "Regular"],
  [500, "Medium"],
  [600, "SemiBold"],
  [700, "Bold"],
  [800, "ExtraBold"],
  [900, "Black"],
];

mkdirSync(target, { recursive: true });
for (const [weight, name] of weights) {
  for (const italic of [false, true]) {
    const style = `${weight}${name}${italic ? "_Italic" : ""}`;
    const source = join(packageDir, style, `Barlow_${style}.ttf`);
    // The regular italic face is "Barlow-Italic", not "Barlow-RegularItalic".
    const face = italic ? (name === "Regular" ? "Italic" : `${name}Italic`) : name;
    copyFileSync(source, join(target, `Barlow-${face}.ttf`));
  }
}
console.log(`Copied ${weights.length * 2} Barlow faces to ${target}`);
