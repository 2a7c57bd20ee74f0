#!/usr/bin/env node
// The reference encoder for the encoding tests: for each named encoding in turn and every
// code point of the Basic Multilingual Plane except the surrogates, one line with the bytes
// that the web encoding standard gives for that character alone (hex), or "-" when the
// encoding cannot hold it. Several names share one process, which loads the indexes once.
// Usage: encoding_oracle.cjs ENCODING_JS ENCODING_INDEXES_JS KATAKANA_JS NAME...
//
// The reference is the text-encoding package's encoder with the standard's later rules
// applied where the package is older or wrong:
// - UTF-16BE, UTF-16LE and replacement encode as UTF-8 (the standard's output encoding);
// - ISO-8859-8-I uses the ISO-8859-8 index;
// - the package's Shift_JIS encoder answers 80 3F instead of an error for a character
//   outside the index (it takes a missing pointer, -1, as found);
// - ISO-2022-JP maps half-width katakana through the katakana index first.
"use strict";

const [encodingJs, indexesJs, katakanaJs, ...names] = process.argv.slice(2);
global["encoding-indexes"] = require(indexesJs)["encoding-indexes"];
const { TextEncoder } = require(encodingJs);
const katakana = require(katakanaJs);

function referenceLines(name) {
  const label = ["UTF_8", "UTF_16BE", "UTF_16LE", "REPLACEMENT"].includes(name)
    ? "utf-8"
    : name === "ISO_8859_8_I"
      ? "iso-8859-8"
      : name.toLowerCase().replace(/_/g, "-");
  const encoder = new TextEncoder(label, { NONSTANDARD_allowLegacyEncoding: true });

  function encode(codePoint) {
    if (name === "ISO_2022_JP" && codePoint >= 0xff61 && codePoint <= 0xff9f) {
      codePoint = katakana[codePoint - 0xff61];
    }
    try {
      const bytes = Buffer.from(encoder.encode(String.fromCodePoint(codePoint))).toString("hex");
      return name === "SHIFT_JIS" && bytes === "803f" ? "-" : bytes;
    } catch {
      return "-";
    }
  }

  const lines = [];
  for (let codePoint = 0; codePoint <= 0xffff; ++codePoint) {
    if (codePoint >= 0xd800 && codePoint <= 0xdfff) continue;
    lines.push(encode(codePoint));
  }
  return lines;
}

for (const name of names) process.stdout.write(referenceLines(name).join("\n") + "\n");
