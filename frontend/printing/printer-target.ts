// Where a terminal sends each kind of ticket, read from its settings. A printer name is a
// system printer, "queue" (the backend print queue) or nothing; an absent, blank or "none"
// name is nothing wherever it is read, so a stray "none" is never taken for a printer.
import type { PrinterSize, TerminalSettings } from "@/data/stores/terminal-store";
import {
  PrinterEncoding,
  type PaperSize,
  type PrintJobRequest,
  type PrintSection,
} from "./sections";

export const QUEUE_PRINTER = "queue";
export const NO_PRINTER = "none";

export type PrinterTarget =
  { kind: "none" } | { kind: "queue" } | { kind: "printer"; name: string };

export function printerTarget(name: string | null | undefined): PrinterTarget {
  const trimmed = name?.trim() ?? "";
  if (trimmed === "" || trimmed === NO_PRINTER) return { kind: "none" };
  if (trimmed === QUEUE_PRINTER) return { kind: "queue" };
  return { kind: "printer", name: name as string };
}

export type TicketKind = "receipt" | "kitchen";

export interface TicketPrinter {
  target: PrinterTarget;
  size: PrinterSize;
}

// The terminal's choice for one kind of ticket, its paper "80mm" unless "58mm" is chosen.
export function ticketPrinter(
  settings: TerminalSettings | undefined,
  kind: TicketKind,
): TicketPrinter {
  const name = kind === "receipt" ? settings?.receiptPrinterName : settings?.kitchenPrinterName;
  const size = kind === "receipt" ? settings?.receiptPrinterSize : settings?.kitchenPrinterSize;
  return { target: printerTarget(name), size: size === "58mm" ? "58mm" : "80mm" };
}

// The name of the terminal's own printer for one kind of ticket, or null when it has none
// there (no printer, or the queue).
export function physicalPrinter(
  settings: TerminalSettings | undefined,
  kind: TicketKind,
): string | null {
  const { target } = ticketPrinter(settings, kind);
  return target.kind === "printer" ? target.name : null;
}

// Any paper other than "58mm" prints as 80 mm.
export function isNarrowPaper(paper: string | null | undefined): boolean {
  return paper === "58mm";
}

export function paperSizeOf(paper: string | null | undefined): PaperSize {
  return isNarrowPaper(paper) ? "Mm58" : "Mm80";
}

// A ticket job as both layouts send it: cut at the end, in the one code page they fold their
// texts to. `switches` is spread in its caller's key order so each layout's JSON keeps its shape.
export function ticketJobRequest(
  printer: string,
  paper: string | null | undefined,
  sections: PrintSection[],
  switches: { beep: boolean; open_cash_drawer: boolean },
): PrintJobRequest {
  return {
    printer,
    paper_size: paperSizeOf(paper),
    options: {
      cut_paper: true,
      ...switches,
      code_page: { code_page: 6, encode: PrinterEncoding.WINDOWS_1252 },
    },
    sections,
  };
}
