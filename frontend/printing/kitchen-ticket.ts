// The kitchen ticket ("comanda"): a buzzer, the order number in large letters, the times,
// the customer, a reprint banner when it is one, and every line in upper case with its
// options, combo parts and note, in double size so it reads from across the kitchen. No
// prices.
import { requirePrinterName, ticketPrintFunction } from "./print-failure";
import { isNarrowPaper, ticketJobRequest } from "./printer-target";
import type { ReceiptItem } from "./receipt";
import {
  asciiTextSection,
  beepSection,
  feedSection,
  lineSection,
  TextAlign,
  TextSize,
  wrapWords,
  type PrintJobRequest,
  type PrintSection,
  type SectionStyle,
} from "./sections";

export type KitchenOrderType = "LOCAL" | "DELIVERY";

export interface KitchenTicketData {
  id: number | string;
  orderType: KitchenOrderType;
  customerName?: string | null;
  // ISO 8601 date-time texts; an order stored without its time prints "---".
  createdAt: string | null;
  deliveryAt?: string | null;
  generalNote?: string | null;
  // `total_amount` travels with the lines but is never printed.
  items: ReceiptItem[];
  isReprint?: boolean;
}

export const MISSING_KITCHEN_PRINTER =
  "No hay una impresora de cocina configurada en esta caja registradora.";

const LEFT = TextAlign.LEFT;
const WIDTH_SIZE = TextSize.WIDTH;

// Hours and minutes on the 24-hour clock an Argentine kitchen reads, "13:07".
const kitchenTime = new Intl.DateTimeFormat("es-AR", {
  hour: "2-digit",
  minute: "2-digit",
  hourCycle: "h23",
});

function timeOf(isoText: string): string {
  return kitchenTime.format(new Date(isoText));
}

function doubleText(text: string, styles: SectionStyle): PrintSection {
  return asciiTextSection(text, { ...styles, size: TextSize.DOUBLE });
}

// `prefix` before the first line of the wrapped text, as many spaces before each further
// line; the text wraps in what the prefix leaves of the line.
function prefixedLines(text: string, prefix: string, lineWidth: number, hang = prefix.length) {
  return wrapWords(text.toUpperCase(), lineWidth - prefix.length).map(
    (line, index) => (index === 0 ? prefix : " ".repeat(hang)) + line,
  );
}

function itemSections(item: ReceiptItem, lineWidth: number): PrintSection[] {
  const bold = { bold: true, align: LEFT };
  const plain = { bold: false, align: LEFT };
  const sections = prefixedLines(item.name, `${item.quantity}x `, lineWidth).map((line) =>
    doubleText(line, bold),
  );
  for (const modifier of item.modifiers ?? []) {
    sections.push(feedSection(1));
    sections.push(
      ...prefixedLines(modifier, "> ", lineWidth).map((line) => doubleText(line, plain)),
    );
  }
  for (const component of item.components ?? []) {
    sections.push(feedSection(1));
    sections.push(
      ...prefixedLines(component.name, `  - ${component.quantity}x `, lineWidth).map((line) =>
        doubleText(line, plain),
      ),
    );
  }
  if (item.note) {
    const noteStyle = { bold: true, align: LEFT, size: WIDTH_SIZE };
    sections.push(feedSection(1));
    sections.push(
      ...prefixedLines(item.note, "* NOTA: ", lineWidth, 2).map((line) =>
        asciiTextSection(line, noteStyle),
      ),
    );
  }
  sections.push(lineSection("-"));
  return sections;
}

export function buildKitchenTicketJob(
  data: KitchenTicketData,
  printerName: string | null | undefined,
  paper: string | null | undefined = "80mm",
): PrintJobRequest {
  const printer = requirePrinterName(printerName, MISSING_KITCHEN_PRINTER);
  // Characters of a double-size line: half the paper's 48 or 32.
  const lineWidth = isNarrowPaper(paper) ? 16 : 24;
  const normalLeft = { size: TextSize.NORMAL, align: LEFT };

  const sections: PrintSection[] = [
    beepSection(2, 200),
    doubleText(`ORDEN #${data.id}`, { bold: true, align: TextAlign.CENTER }),
    feedSection(1),
    asciiTextSection(`Pedido: ${data.createdAt ? timeOf(data.createdAt) : "---"}`, normalLeft),
  ];
  if (data.deliveryAt) {
    sections.push(
      asciiTextSection(`Entregar: ${timeOf(data.deliveryAt)}`, { size: WIDTH_SIZE, align: LEFT }),
    );
  }
  if (data.customerName)
    sections.push(asciiTextSection(`Cliente: ${data.customerName}`, normalLeft));
  sections.push(lineSection("-"));
  if (data.isReprint === true) {
    sections.push(
      asciiTextSection("--- REIMPRESIÓN ---", {
        bold: true,
        align: TextAlign.CENTER,
        size: WIDTH_SIZE,
      }),
      lineSection("-"),
    );
  }
  for (const item of data.items) sections.push(...itemSections(item, lineWidth));
  if (data.generalNote) {
    sections.push(
      asciiTextSection(`NOTAS: ${data.generalNote.toUpperCase()}`, {
        size: WIDTH_SIZE,
        bold: true,
        align: LEFT,
      }),
      lineSection("="),
    );
  }
  sections.push(feedSection(3));

  // The leading beep sounds only when the job allows it.
  return ticketJobRequest(printer, paper, sections, { beep: true, open_cash_drawer: false });
}

// Prints the kitchen ticket on the named printer of this terminal; rejects with the message
// the operator sees (see print-failure.ts).
export const printKitchenTicket = ticketPrintFunction(
  "Error físico al imprimir comanda:",
  buildKitchenTicketJob,
);
