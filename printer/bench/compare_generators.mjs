// Side-by-side timing of our renderer and the ESC/POS generators on npm, on the same receipt.
//   node printer/bench/compare_generators.mjs PRINTER_BENCH JOB.json [ROUNDS] [RUNS]
// Each generator renders the job from objects in memory, in this process, RUNS times; right
// after it, `printer-bench JOB RUNS --typed` renders it here (JSON text → bytes, and the
// typed job → bytes alone). The machine's speed swings, so each round pairs a generator with
// our run back to back, and the report gives the median of each figure and of the ratios.
// A measuring tool only: not shipped and not run by the tests.

import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const escpos = require("escpos");
const { ThermalPrinter, PrinterTypes } = require("node-thermal-printer");
const receiptline = require("receiptline");
const ReceiptPrinterEncoder = require("@point-of-sale/receipt-printer-encoder");

const [benchPath, jobPath, roundsText = "7", runsText = "2000"] = process.argv.slice(2);
if (!benchPath || !jobPath) {
  console.error("usage: compare_generators.mjs PRINTER_BENCH JOB.json [ROUNDS] [RUNS]");
  process.exit(2);
}
const rounds = Number(roundsText);
const runs = Number(runsText);
const job = JSON.parse(readFileSync(jobPath, "utf8"));
const columns = 48;

// The job's sections as each generator's calls. Styles the generators lack are left out; the
// text, the table, the QR code and the cut are always there.
const kind = (section) => Object.keys(section)[0];

function withEscpos() {
  const printer = new escpos.Printer({ write() {} }, { encoding: "cp1252" });
  for (const section of job.sections) {
    const value = section[kind(section)];
    switch (kind(section)) {
      case "Title":
        printer.align("ct").size(2, 2).text(value.text).size(1, 1).align("lt");
        break;
      case "Subtitle":
      case "Text":
        printer.text(value.text);
        break;
      case "Line":
        printer.drawLine();
        break;
      case "GlobalStyles":
        printer.style(value.bold ? "b" : "normal");
        break;
      case "Table": {
        const widths = value.column_widths ?? [];
        for (const row of [value.header ?? [], ...value.body]) {
          if (row.length === 0) continue;
          printer.tableCustom(row.map((cell, i) => ({ text: cell.text, cols: widths[i] })));
        }
        break;
      }
      case "Qr":
        printer.qrcode(value.data, 3, value.error_correction, value.size);
        break;
      case "Feed":
        printer.feed(value.value);
        break;
      case "Cut":
        printer.cut();
        break;
    }
  }
  printer.cashdraw(2);
  return printer.buffer.flush();
}

function withThermalPrinter() {
  const printer = new ThermalPrinter({
    type: PrinterTypes.EPSON,
    interface: "tcp://127.0.0.1:9",
    width: columns,
    characterSet: "PC858_EURO",
  });
  for (const section of job.sections) {
    const value = section[kind(section)];
    switch (kind(section)) {
      case "Title":
        printer.alignCenter();
        printer.setTextDoubleHeight();
        printer.setTextDoubleWidth();
        printer.println(value.text);
        printer.setTextNormal();
        printer.alignLeft();
        break;
      case "Subtitle":
      case "Text":
        printer.println(value.text);
        break;
      case "Line":
        printer.drawLine();
        break;
      case "GlobalStyles":
        printer.bold(Boolean(value.bold));
        break;
      case "Table": {
        const widths = value.column_widths ?? [];
        for (const row of [value.header ?? [], ...value.body]) {
          if (row.length === 0) continue;
          printer.tableCustom(
            row.map((cell, i) => ({ text: cell.text, width: (widths[i] ?? 12) / columns })),
          );
        }
        break;
      }
      case "Qr":
        printer.printQR(value.data, { cellSize: value.size, correction: value.error_correction });
        break;
      case "Feed":
        for (let i = 0; i < value.value; i += 1) printer.newLine();
        break;
      case "Cut":
        printer.cut();
        break;
    }
  }
  printer.openCashDrawer();
  return printer.getBuffer();
}

// receiptline describes the receipt as text; building that text is part of its work.
function withReceiptline() {
  const lines = [];
  for (const section of job.sections) {
    const value = section[kind(section)];
    switch (kind(section)) {
      case "Title":
        lines.push(`^^^${value.text}`);
        break;
      case "Subtitle":
      case "Text":
        lines.push(value.text.replace(/[\\|{}~_"`^-]/g, "\\$&"));
        break;
      case "Line":
        lines.push("-");
        break;
      case "Table": {
        const widths = value.column_widths ?? [];
        lines.push(`{width:${widths.join(",")}}`);
        for (const row of [value.header ?? [], ...value.body]) {
          if (row.length === 0) continue;
          lines.push(
            `|${row.map((cell) => cell.text.replace(/[\\|{}~_"`^-]/g, "\\$&")).join("|")}|`,
          );
        }
        lines.push("{width:*}");
        break;
      }
      case "Qr":
        lines.push(`{code:${value.data}; option:qrcode,${value.size},${value.error_correction}}`);
        break;
      case "Cut":
        lines.push("=");
        break;
    }
  }
  return receiptline.transform(lines.join("\n"), {
    command: "escpos",
    cpl: columns,
    encoding: "cp1252",
  });
}

function withReceiptPrinterEncoder() {
  const encoder = new ReceiptPrinterEncoder({
    language: "esc-pos",
    columns,
    codepageMapping: "epson",
  });
  encoder.initialize();
  for (const section of job.sections) {
    const value = section[kind(section)];
    switch (kind(section)) {
      case "Title":
        encoder.align("center").size(2, 2).line(value.text).size(1, 1).align("left");
        break;
      case "Subtitle":
      case "Text":
        encoder.line(value.text);
        break;
      case "Line":
        encoder.rule();
        break;
      case "GlobalStyles":
        encoder.bold(Boolean(value.bold));
        break;
      case "Table": {
        const widths = value.column_widths ?? [];
        const rows = [value.header ?? [], ...value.body].filter((row) => row.length > 0);
        encoder.table(
          widths.map((width) => ({ width, align: "left" })),
          rows.map((row) => row.map((cell) => cell.text)),
        );
        break;
      }
      case "Qr":
        encoder.qrcode(value.data, { model: value.model, size: value.size, errorlevel: "m" });
        break;
      case "Feed":
        encoder.newline(value.value);
        break;
      case "Cut":
        encoder.cut();
        break;
    }
  }
  encoder.pulse();
  return encoder.encode();
}

function medianOf(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Median microseconds per receipt over `runs` renders, after a warm-up.
function time(render) {
  for (let i = 0; i < Math.min(runs, 500); i += 1) render();
  const micros = [];
  for (let i = 0; i < runs; i += 1) {
    const start = process.hrtime.bigint();
    render();
    micros.push(Number(process.hrtime.bigint() - start) / 1000);
  }
  return medianOf(micros);
}

function ours() {
  const line = execFileSync(benchPath, [jobPath, String(runs), "--typed"], { encoding: "utf8" });
  return JSON.parse(line);
}

const generators = {
  escpos: withEscpos,
  "node-thermal-printer": withThermalPrinter,
  receiptline: withReceiptline,
  "receipt-printer-encoder": withReceiptPrinterEncoder,
};

const report = {};
for (const [name, render] of Object.entries(generators)) {
  const bytes = render().length;
  const peer = [];
  const whole = [];
  const typed = [];
  for (let round = 0; round < rounds; round += 1) {
    peer.push(time(render));
    const mine = ours();
    whole.push(mine.median_us);
    typed.push(mine.typed_median_us);
  }
  report[name] = {
    bytes,
    median_us: medianOf(peer),
    quelvora_text_median_us: medianOf(whole),
    quelvora_typed_median_us: medianOf(typed),
    speedup_text: medianOf(peer.map((value, i) => value / whole[i])),
    speedup_typed: medianOf(peer.map((value, i) => value / typed[i])),
  };
}
console.log(JSON.stringify({ job: jobPath, rounds, runs, generators: report }, null, 2));
