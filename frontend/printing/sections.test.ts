import { describe, expect, it } from "vitest";
import { asciiTableSection, tableSection, toPrintableAscii, wrapWords } from "./sections";

describe("wrapWords", () => {
  it.each<[string, string | null | undefined, number, string[]]>([
    ["keeps words whole", "COCA COLA 2.25L RETORNABLE", 14, ["COCA COLA", "2.25L", "RETORNABLE"]],
    [
      "cuts a word longer than the column, after the line before it",
      `AB ${"X".repeat(30)}`,
      14,
      ["AB", "X".repeat(14), "X".repeat(14), "XX"],
    ],
    ["fits a word of exactly the width", "ABCDEFGHIJKLMN", 14, ["ABCDEFGHIJKLMN"]],
    ["gives one empty line for an empty text", "", 14, [""]],
    ["gives one empty line for a missing text", undefined, 14, [""]],
    ["gives one empty line for spaces only", "   ", 14, [""]],
    // A prefix as long as the line leaves no room; the cut must still end.
    ["takes a width of 0 as 1", "ABC DE", 0, ["A", "B", "C", "D", "E"]],
    ["takes a negative width as 1", "AB", -6, ["A", "B"]],
  ])("%s", (_, text, width, lines) => {
    expect(wrapWords(text, width)).toEqual(lines);
  });
});

describe("toPrintableAscii", () => {
  it.each<[string, string | null | undefined, string]>([
    ["drops accents and the opening marks", "Peña Ñandú ¡Oferta! ¿Qué?", "Pena Nandu Oferta! Que?"],
    ["folds the letters of Spanish", "áéíóú ÁÉÍÓÚ ü Ü ñ Ñ", "aeiou AEIOU u U n N"],
    [
      "keeps ASCII as it is",
      "Jalapeño #12 (x2) 50% -$3,50 a@b.c",
      "Jalapeno #12 (x2) 50% -$3,50 a@b.c",
    ],
    ["drops signs, emoji and line breaks", "20 °C € 5 🍔\nfin", "20 C  5 fin"],
    ["turns no-break spaces into spaces", "$\u00a01.500\u202fARS", "$ 1.500 ARS"],
    ["drops other scripts whole", "Москва", ""],
    ["gives the empty text for none", null, ""],
  ])("%s", (_, text, folded) => {
    expect(toPrintableAscii(text)).toBe(folded);
  });
});

describe("table builders", () => {
  it("truncate defaults to true, with no widths or header", () => {
    expect(JSON.parse(JSON.stringify(tableSection(2, [[{ text: "a" }, { text: "b" }]])))).toEqual({
      Table: { columns: 2, body: [[{ text: "a" }, { text: "b" }]], truncate: true },
    });
  });

  it("folds every body and header cell and keeps styles and options", () => {
    const bold = { bold: true };
    expect(
      asciiTableSection(2, [[{ text: "Café", styles: bold }, { text: "Ñoqui" }]], {
        column_widths: [24, 24],
        header: [{ text: "DESCRIPCIÓN", styles: bold }, { text: "€" }],
        truncate: false,
      }),
    ).toEqual({
      Table: {
        columns: 2,
        body: [[{ text: "Cafe", styles: bold }, { text: "Noqui" }]],
        column_widths: [24, 24],
        header: [{ text: "DESCRIPCION", styles: bold }, { text: "" }],
        truncate: false,
      },
    });
  });
});
