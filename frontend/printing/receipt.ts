// The customer receipt: business, order number, the not-a-tax-invoice note, date, customer
// and cashier, the lines with their amounts, totals, payments with the change, the
// customer's note and a footer. Two widths, for 80 mm and 58 mm paper.
import { publicSiteBaseUrl } from "@/data/env";
import { formatCurrency, PaymentMethodName, roundToCents } from "@/data/domain";
import { requirePrinterName, ticketPrintFunction } from "./print-failure";
import { isNarrowPaper, ticketJobRequest } from "./printer-target";
import {
  asciiTableSection,
  asciiTextSection,
  asciiTitleSection,
  feedSection,
  lineSection,
  TextAlign,
  TextSize,
  toPrintableAscii,
  wrapWords,
  type PrintJobRequest,
  type PrintSection,
  type TextRecord,
} from "./sections";

export interface TicketComponent {
  quantity: number;
  name: string;
}

export interface ReceiptItem {
  id?: unknown;
  // As sold: grams or millilitres for weighed items.
  quantity: number;
  name: string;
  // The line's total in cents, as calculateLineTotal gives it for the line's unit price,
  // quantity and base unit; the line totals add up to the subtotal.
  total_amount: number;
  modifiers?: string[];
  components?: TicketComponent[];
  note?: string | null;
}

// A chosen option as the tickets print it: "Punto: Jugoso"; the group or the option alone when
// the other has no name, and nothing when neither has one.
export function modifierText(
  groupName: string | null | undefined,
  optionName: string | null | undefined,
): string {
  return [groupName, optionName].filter(Boolean).join(": ");
}

export interface ReceiptPayment {
  method?: string | null;
  // In cents of the payment's own currency.
  amount: number;
  currency: string;
  exchange_rate: number;
}

// All amounts in cents.
export interface ReceiptData {
  id: number | string;
  customer?: { full_name?: string | null } | null;
  business: { name: string };
  items: ReceiptItem[];
  total_amount: number;
  subtotal_amount?: number | null;
  discount_total?: number | null;
  // Never printed as a row: spread over the lines in proportion to their totals.
  surcharge_total?: number | null;
  customer_note?: string | null;
  payments?: ReceiptPayment[] | null;
  // ARS cents handed back.
  change?: number | null;
  amount_tendered?: number | null;
  operator?: string | null;
}

export const MISSING_RECEIPT_PRINTER = "No hay una impresora de recibos configurada.";

interface ReceiptGeometry {
  descriptionWidth: number;
  itemWidths: number[];
  header: [string, string, string];
  twoColumnWidths: number[];
  totalWidths: number[];
}

// Every set of widths adds up to the paper's characters per line (48 and 32).
const WIDE: ReceiptGeometry = {
  descriptionWidth: 28,
  itemWidths: [6, 28, 14],
  header: ["CANT", "DESCRIPCION", "TOTAL"],
  twoColumnWidths: [24, 24],
  totalWidths: [16, 32],
};
const NARROW: ReceiptGeometry = {
  descriptionWidth: 14,
  itemWidths: [4, 14, 14],
  header: ["CT", "DESC", "TOTAL"],
  twoColumnWidths: [16, 16],
  totalWidths: [12, 20],
};

const RIGHT = { align: TextAlign.RIGHT };
const BOLD = { bold: true };
const CENTERED_BOLD = { bold: true, align: TextAlign.CENTER };

// The receipt's date and time as es-AR writes them, on the 24-hour clock so an evening sale
// never reads as morning: "14/3/2026, 18:05:09".
const receiptDateTime = new Intl.DateTimeFormat("es-AR", {
  year: "numeric",
  month: "numeric",
  day: "numeric",
  hour: "2-digit",
  minute: "2-digit",
  second: "2-digit",
  hourCycle: "h23",
});

// The footer's last line: the public site of the system's maker, without its scheme.
const MAKER_ADDRESS = new URL(publicSiteBaseUrl).host;

function cell(text: string, styles?: TextRecord["styles"]): TextRecord {
  return styles ? { text, styles } : { text };
}

// A table cell already cut to its column: the renderer would cut off whatever is wider.
interface CellLines {
  lines: string[];
  styles?: TextRecord["styles"];
}

// A text in a column `width` characters wide: as it is when it fits (so an indent stays),
// else wrapped by words; measured as it prints, folded to ASCII.
function fitted(text: string, width: number, styles?: TextRecord["styles"]): CellLines {
  const printed = toPrintableAscii(text);
  return { lines: printed.length <= width ? [printed] : wrapWords(printed, width), styles };
}

// An amount never loses a digit: a `prefix` that leaves it no room goes on a line of its own
// above it, and an amount wider than the column breaks after its currency sign.
function amountCell(
  cents: number,
  width: number,
  prefix = "",
  styles: TextRecord["styles"] = RIGHT,
): CellLines {
  const amount = toPrintableAscii(formatCurrency(cents, 2));
  const lines =
    (prefix + amount).length <= width
      ? [prefix + amount]
      : [...(prefix.trim() ? [prefix.trim()] : []), ...wrapWords(amount, width)];
  return { lines, styles };
}

// One table row per printed line, each cell's lines side by side; a cell with fewer lines is
// blank (and unstyled) below them.
function tableRows(cells: CellLines[]): TextRecord[][] {
  const height = Math.max(...cells.map(({ lines }) => lines.length));
  return Array.from({ length: height }, (_, index) =>
    cells.map(({ lines, styles }) =>
      index < lines.length ? cell(lines[index] as string, styles) : cell(""),
    ),
  );
}

function descriptionRow(description: string): TextRecord[] {
  return [cell(""), cell(description), cell("")];
}

// First line behind `first`, the rest behind three spaces.
function continuedLines(lines: string[], first: string): string[] {
  return lines.map((line, index) => (index === 0 ? first : "   ") + line);
}

// The surcharge over the lines in proportion to their totals, in whole cents that add up to
// the whole surcharge (for lines that make up the subtotal), so the printed lines add up to
// the printed total: each line gets its share rounded down, and the cents still missing go
// one each to the lines whose shares lost most in the rounding.
function surchargeShares(data: ReceiptData): number[] {
  const surcharge = data.surcharge_total ?? 0;
  const subtotal = data.subtotal_amount ?? 0;
  if (surcharge === 0 || subtotal <= 0) return data.items.map(() => 0);
  const exact = data.items.map((item) => (item.total_amount / subtotal) * surcharge);
  const shares = exact.map((share) => Math.floor(share));
  let missing =
    roundToCents(exact.reduce((sum, share) => sum + share, 0)) -
    shares.reduce((sum, share) => sum + share, 0);
  const byLoss = exact
    .map((share, index) => ({ index, loss: share - (shares[index] as number) }))
    .sort((one, other) => other.loss - one.loss || one.index - other.index);
  for (const { index } of byLoss) {
    if (missing <= 0) break;
    shares[index] = (shares[index] as number) + 1;
    missing -= 1;
  }
  return shares;
}

function itemRows(item: ReceiptItem, amount: number, geometry: ReceiptGeometry): TextRecord[][] {
  const width = geometry.descriptionWidth;
  const [quantityWidth = 0, , amountWidth = 0] = geometry.itemWidths;
  // Folded first: a name of emoji alone prints nothing, and then reads as "Producto".
  const name = toPrintableAscii(item.name) || "Producto";
  const rows = tableRows([
    fitted(String(item.quantity), quantityWidth),
    { lines: wrapWords(name, width) },
    amountCell(amount, amountWidth),
  ]);
  const detailWidth = width - 2;
  for (const modifier of item.modifiers ?? []) {
    rows.push(...continuedLines(wrapWords(modifier, detailWidth), " > ").map(descriptionRow));
  }
  for (const component of item.components ?? []) {
    const text = `${component.quantity}x ${component.name}`;
    rows.push(...continuedLines(wrapWords(text, detailWidth), "- ").map(descriptionRow));
  }
  if (item.note) rows.push(...wrapWords(`* ${item.note}`, detailWidth).map(descriptionRow));
  return rows;
}

function paymentLabel(method: string | null | undefined): string {
  if (method === PaymentMethodName.CASH) return "Efectivo";
  if (method === PaymentMethodName.VIRTUAL_WALLET) return "Transferencia";
  return "Tarjeta";
}

function paymentRows(
  payment: ReceiptPayment,
  [labelWidth = 0, amountWidth = 0]: number[],
): TextRecord[][] {
  const label = paymentLabel(payment.method);
  if (payment.currency === "ARS" || payment.exchange_rate === 1) {
    return tableRows([fitted(label, labelWidth), amountCell(payment.amount, amountWidth)]);
  }
  return [
    ...tableRows([
      fitted(`${label} ${payment.currency}`, labelWidth),
      amountCell(payment.amount, amountWidth),
    ]),
    ...tableRows([
      fitted(`  (Cotiz: $${payment.exchange_rate})`, labelWidth, { size: TextSize.NORMAL }),
      amountCell(roundToCents(payment.amount * payment.exchange_rate), amountWidth, "=> "),
    ]),
  ];
}

export function buildReceiptJob(
  data: ReceiptData,
  printerName: string | null | undefined,
  paper: string | null | undefined = "80mm",
  now: Date = new Date(),
): PrintJobRequest {
  const printer = requirePrinterName(printerName, MISSING_RECEIPT_PRINTER);
  const geometry = isNarrowPaper(paper) ? NARROW : WIDE;
  const two = { column_widths: geometry.twoColumnWidths };
  const [quantityHeader, descriptionHeader, amountHeader] = geometry.header;

  const sections: PrintSection[] = [
    asciiTitleSection(data.business.name),
    asciiTextSection(`ORDEN #${data.id}`, { size: TextSize.DOUBLE, ...CENTERED_BOLD }),
    feedSection(1),
    asciiTextSection("DOCUMENTO NO VALIDO COMO FACTURA", CENTERED_BOLD),
    lineSection("-"),
    asciiTextSection(`ORDEN   : #${data.id}`, BOLD),
    asciiTextSection(`FECHA   : ${receiptDateTime.format(now)}`),
    asciiTextSection(`CLIENTE : ${data.customer?.full_name || "Consumidor Final"}`),
  ];
  if (data.operator) sections.push(asciiTextSection(`CAJERO  : ${data.operator}`));
  const shares = surchargeShares(data);
  sections.push(
    lineSection("-"),
    asciiTableSection(
      3,
      data.items.flatMap((item, index) =>
        itemRows(item, item.total_amount + (shares[index] as number), geometry),
      ),
      {
        column_widths: geometry.itemWidths,
        header: [
          cell(quantityHeader, BOLD),
          cell(descriptionHeader, BOLD),
          cell(amountHeader, { ...BOLD, ...RIGHT }),
        ],
        truncate: false,
      },
    ),
    lineSection("-"),
  );
  const [labelWidth = 0, amountWidth = 0] = geometry.twoColumnWidths;
  const discount = data.discount_total ?? 0;
  if (discount > 0) {
    sections.push(
      asciiTableSection(
        2,
        [
          ...tableRows([
            fitted("Subtotal:", labelWidth),
            amountCell(data.subtotal_amount ?? 0, amountWidth),
          ]),
          ...tableRows([fitted("Descuento:", labelWidth), amountCell(discount, amountWidth, "- ")]),
        ],
        two,
      ),
    );
  }
  const totalStyle = { bold: true, size: TextSize.HEIGHT };
  const [totalLabelWidth = 0, totalWidth = 0] = geometry.totalWidths;
  sections.push(
    asciiTableSection(
      2,
      tableRows([
        fitted("TOTAL:", totalLabelWidth, totalStyle),
        amountCell(data.total_amount, totalWidth, "", { ...totalStyle, ...RIGHT }),
      ]),
      { column_widths: geometry.totalWidths },
    ),
    lineSection("-"),
  );
  const payments = (data.payments ?? []).flatMap((payment) =>
    paymentRows(payment, geometry.twoColumnWidths),
  );
  if (payments.length > 0) {
    sections.push(asciiTextSection("PAGOS RECIBIDOS", CENTERED_BOLD));
    sections.push(asciiTableSection(2, payments, two));
    const change = data.change ?? 0;
    if (change > 0) {
      sections.push(
        lineSection(" "),
        asciiTableSection(
          2,
          tableRows([
            fitted("SU VUELTO:", labelWidth, BOLD),
            amountCell(change, amountWidth, "", { ...BOLD, ...RIGHT }),
          ]),
          two,
        ),
      );
    }
    sections.push(lineSection("-"));
  }
  if (data.customer_note) {
    sections.push(
      asciiTextSection("NOTAS:", BOLD),
      asciiTextSection(data.customer_note),
      lineSection("-"),
    );
  }
  sections.push(
    feedSection(1),
    asciiTextSection("¡Gracias por su compra!", CENTERED_BOLD),
    feedSection(1),
    asciiTextSection("Sistema de Ventas de Quelvora", { align: TextAlign.CENTER }),
    asciiTextSection(MAKER_ADDRESS, { align: TextAlign.CENTER }),
    feedSection(1),
  );

  // Every receipt, reprints included, ends with a drawer pulse.
  return ticketJobRequest(printer, paper, sections, { open_cash_drawer: true, beep: false });
}

// Prints the receipt on the named printer of this terminal; rejects with the message the
// operator sees (see print-failure.ts).
export const printReceipt = ticketPrintFunction(
  "Error físico al imprimir recibo:",
  buildReceiptJob,
);
