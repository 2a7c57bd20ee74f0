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

function money(cents: number): string {
  return formatCurrency(cents, 2);
}

function cell(text: string, styles?: TextRecord["styles"]): TextRecord {
  return styles ? { text, styles } : { text };
}

function descriptionRow(description: string): TextRecord[] {
  return [cell(""), cell(description), cell("")];
}

// First line behind `first`, the rest behind three spaces.
function continuedLines(lines: string[], first: string): string[] {
  return lines.map((line, index) => (index === 0 ? first : "   ") + line);
}

function lineAmount(item: ReceiptItem, data: ReceiptData): number {
  const surcharge = data.surcharge_total ?? 0;
  const subtotal = data.subtotal_amount ?? 0;
  if (surcharge === 0 || subtotal <= 0) return item.total_amount;
  return item.total_amount + roundToCents((item.total_amount / subtotal) * surcharge);
}

function itemRows(item: ReceiptItem, data: ReceiptData, width: number): TextRecord[][] {
  const [firstLine = "", ...moreLines] = wrapWords(item.name || "Producto", width);
  const rows = [
    [cell(String(item.quantity)), cell(firstLine), cell(money(lineAmount(item, data)), RIGHT)],
    ...moreLines.map(descriptionRow),
  ];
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

function paymentRows(payment: ReceiptPayment): TextRecord[][] {
  const label = paymentLabel(payment.method);
  if (payment.currency === "ARS" || payment.exchange_rate === 1) {
    return [[cell(label), cell(money(payment.amount), RIGHT)]];
  }
  return [
    [cell(`${label} ${payment.currency}`), cell(money(payment.amount), RIGHT)],
    [
      cell(`  (Cotiz: $${payment.exchange_rate})`, { size: TextSize.NORMAL }),
      cell(`=> ${money(roundToCents(payment.amount * payment.exchange_rate))}`, RIGHT),
    ],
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
  sections.push(
    lineSection("-"),
    asciiTableSection(
      3,
      data.items.flatMap((item) => itemRows(item, data, geometry.descriptionWidth)),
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
  const discount = data.discount_total ?? 0;
  if (discount > 0) {
    sections.push(
      asciiTableSection(
        2,
        [
          [cell("Subtotal:"), cell(money(data.subtotal_amount ?? 0), RIGHT)],
          [cell("Descuento:"), cell(`- ${money(discount)}`, RIGHT)],
        ],
        two,
      ),
    );
  }
  const totalStyle = { bold: true, size: TextSize.HEIGHT };
  sections.push(
    asciiTableSection(
      2,
      [[cell("TOTAL:", totalStyle), cell(money(data.total_amount), { ...totalStyle, ...RIGHT })]],
      { column_widths: geometry.totalWidths },
    ),
    lineSection("-"),
  );
  const payments = (data.payments ?? []).flatMap(paymentRows);
  if (payments.length > 0) {
    sections.push(asciiTextSection("PAGOS RECIBIDOS", CENTERED_BOLD));
    sections.push(asciiTableSection(2, payments, two));
    const change = data.change ?? 0;
    if (change > 0) {
      sections.push(
        lineSection(" "),
        asciiTableSection(
          2,
          [[cell("SU VUELTO:", BOLD), cell(money(change), { ...BOLD, ...RIGHT })]],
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
