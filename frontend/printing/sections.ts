// The vocabulary of a print job as the printer service reads it, and one builder per section
// kind the ticket layouts use. Everything here is pure; the bridge calls live beside it in
// printer-bridge.ts.

export const TextAlign = { LEFT: "left", CENTER: "center", RIGHT: "right" } as const;
export type TextAlign = (typeof TextAlign)[keyof typeof TextAlign];

export const TextSize = {
  NORMAL: "normal",
  HEIGHT: "height",
  WIDTH: "width",
  DOUBLE: "double",
} as const;
export type TextSize = (typeof TextSize)[keyof typeof TextSize];

// The service's text encoders by name. The layouts fold their texts to ASCII first and use
// WINDOWS_1252 only, so any of these would print them alike.
export const PrinterEncoding = {
  BIG5: "BIG5",
  EUC_JP: "EUC_JP",
  EUC_KR: "EUC_KR",
  GBK: "GBK",
  IBM866: "IBM866",
  ISO_2022_JP: "ISO_2022_JP",
  ISO_8859_10: "ISO_8859_10",
  ISO_8859_13: "ISO_8859_13",
  ISO_8859_14: "ISO_8859_14",
  ISO_8859_15: "ISO_8859_15",
  ISO_8859_16: "ISO_8859_16",
  ISO_8859_2: "ISO_8859_2",
  ISO_8859_3: "ISO_8859_3",
  ISO_8859_4: "ISO_8859_4",
  ISO_8859_5: "ISO_8859_5",
  ISO_8859_6: "ISO_8859_6",
  ISO_8859_7: "ISO_8859_7",
  ISO_8859_8: "ISO_8859_8",
  ISO_8859_8_I: "ISO_8859_8_I",
  KOI8_R: "KOI8_R",
  KOI8_U: "KOI8_U",
  SHIFT_JIS: "SHIFT_JIS",
  UTF_16BE: "UTF_16BE",
  UTF_16LE: "UTF_16LE",
  UTF_8: "UTF_8",
  GB18030: "GB18030",
  MACINTOSH: "MACINTOSH",
  REPLACEMENT: "REPLACEMENT",
  WINDOWS_1250: "WINDOWS_1250",
  WINDOWS_1251: "WINDOWS_1251",
  WINDOWS_1252: "WINDOWS_1252",
  WINDOWS_1253: "WINDOWS_1253",
  WINDOWS_1254: "WINDOWS_1254",
  WINDOWS_1255: "WINDOWS_1255",
  WINDOWS_1256: "WINDOWS_1256",
  WINDOWS_1257: "WINDOWS_1257",
  WINDOWS_1258: "WINDOWS_1258",
  WINDOWS_874: "WINDOWS_874",
  X_MAC_CYRILLIC: "X_MAC_CYRILLIC",
  X_USER_DEFINED: "X_USER_DEFINED",
  ACCENT_REMOVER: "ACCENT_REMOVER",
} as const;
export type PrinterEncoding = (typeof PrinterEncoding)[keyof typeof PrinterEncoding];

export type PaperSize = "Mm40" | "Mm44" | "Mm58" | "Mm72" | "Mm80" | "Mm104";

// A style left undefined is dropped when the job becomes JSON, so the service reads it as
// not given.
export interface SectionStyle {
  bold?: boolean;
  underline?: boolean;
  italic?: boolean;
  invert?: boolean;
  rotate?: boolean;
  upside_down?: boolean;
  align?: string;
  font?: string;
  size?: string;
}

export interface TextRecord {
  text: string;
  styles?: SectionStyle;
}

export interface TableRecord {
  columns: number;
  body: TextRecord[][];
  column_widths?: number[];
  header?: TextRecord[];
  truncate: boolean;
}

export type PrintSection =
  | { Title: TextRecord }
  | { Text: TextRecord }
  | { Line: { character: string } }
  | { Feed: { feed_type: string; value: number } }
  | { Beep: { times: number; duration: number } }
  | { Table: TableRecord };

export interface PrinterOptions {
  cut_paper: boolean;
  beep: boolean;
  open_cash_drawer: boolean;
  code_page: { code_page: number; encode?: PrinterEncoding; use_gbk?: boolean };
}

export interface PrintJobRequest {
  printer: string;
  paper_size: PaperSize;
  options: PrinterOptions;
  sections: PrintSection[];
}

export interface TableOptions {
  column_widths?: number[];
  header?: TextRecord[];
  truncate?: boolean;
}

export function titleSection(text: string, styles?: SectionStyle): PrintSection {
  return { Title: { text, styles } };
}

export function textSection(text: string, styles?: SectionStyle): PrintSection {
  return { Text: { text, styles } };
}

export function lineSection(character = "-"): PrintSection {
  return { Line: { character } };
}

export function feedSection(value: number, feedType = "lines"): PrintSection {
  return { Feed: { feed_type: feedType, value } };
}

export function beepSection(times = 1, duration = 3): PrintSection {
  return { Beep: { times, duration } };
}

export function tableSection(
  columns: number,
  body: TextRecord[][],
  options: TableOptions = {},
): PrintSection {
  return {
    Table: {
      columns,
      body,
      column_widths: options.column_widths,
      header: options.header,
      truncate: options.truncate ?? true,
    },
  };
}

const COMBINING_MARKS = /[\u0300-\u036f]/g;
const NO_BREAK_SPACES = /[\u00a0\u202f]/g;
const OUTSIDE_PRINTABLE_ASCII = /[^\u0020-\u007e]/g;

// Every ticket text is sent as printable ASCII, so it prints the same whatever character
// table the printer has: accents are dropped from their letters ("Peña" → "Pena") and
// anything else outside ASCII (signs, emoji, line breaks, other scripts) vanishes. The
// formatter's no-break spaces (as in "$ 1.500") become plain ones so amounts keep their gap.
export function toPrintableAscii(text: string | null | undefined): string {
  if (!text) return "";
  return text
    .normalize("NFD")
    .replace(COMBINING_MARKS, "")
    .replace(NO_BREAK_SPACES, " ")
    .replace(OUTSIDE_PRINTABLE_ASCII, "");
}

function foldCell(cell: TextRecord): TextRecord {
  return { ...cell, text: toPrintableAscii(cell.text) };
}

export function asciiTextSection(text: string, styles?: SectionStyle): PrintSection {
  return textSection(toPrintableAscii(text), styles);
}

export function asciiTitleSection(text: string, styles?: SectionStyle): PrintSection {
  return titleSection(toPrintableAscii(text), styles);
}

export function asciiTableSection(
  columns: number,
  body: TextRecord[][],
  options: TableOptions = {},
): PrintSection {
  return tableSection(
    columns,
    body.map((row) => row.map(foldCell)),
    options.header ? { ...options, header: options.header.map(foldCell) } : options,
  );
}

// The lines of a text for a column `width` characters wide, words kept whole where they
// fit; a word longer than the column is cut into pieces of exactly the width. The text is
// folded to printable ASCII first, so what is measured is what prints: an accent or an emoji
// counted here and dropped later would leave short or blank lines. A width below 1 is taken
// as 1: a narrow column computed from a long prefix must never stall the cut.
export function wrapWords(raw: string | null | undefined, width: number): string[] {
  const text = toPrintableAscii(raw);
  if (!text) return [""];
  const columns = Math.max(1, Math.floor(width));
  const lines: string[] = [];
  let current = "";
  const emitCurrent = () => {
    const trimmed = current.trim();
    if (trimmed) lines.push(trimmed);
    current = "";
  };
  for (const word of text.split(" ")) {
    if (word.length > columns) {
      emitCurrent();
      for (let start = 0; start < word.length; start += columns) {
        lines.push(word.slice(start, start + columns));
      }
    } else if ((current + word).length > columns) {
      emitCurrent();
      current = `${word} `;
    } else {
      current += `${word} `;
    }
  }
  emitCurrent();
  return lines.length > 0 ? lines : [""];
}
