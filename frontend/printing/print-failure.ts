// How both ticket layouts fail. The printer service rejects with a bare text, which the
// operator never sees: every service failure reads as one generic message. The service's
// own text still travels with the error, so whoever records the failure can keep what the
// printer actually said ("The printer name is invalid.", a refused image).
import { sendPrintJob } from "./printer-bridge";
import { printerTarget } from "./printer-target";
import type { PrintJobRequest } from "./sections";

export const PRINTER_COMMUNICATION_FAILURE = "Fallo de comunicación con la impresora térmica.";

export class TicketPrintError extends Error {
  // The printer service's text, when the failure came from the service.
  readonly serviceText: string | null;

  constructor(message: string, serviceText: string | null, cause: unknown) {
    super(message, { cause });
    this.name = "TicketPrintError";
    this.serviceText = serviceText;
  }
}

function asTicketPrintError(failure: unknown): TicketPrintError {
  if (failure instanceof Error && failure.message) {
    return new TicketPrintError(failure.message, null, failure);
  }
  const serviceText = typeof failure === "string" && failure !== "" ? failure : null;
  return new TicketPrintError(PRINTER_COMMUNICATION_FAILURE, serviceText, failure);
}

// The text worth recording for a failed print: the printer service's own words when it
// refused the job, else the error's message, else the failure as text.
export function printFailureText(failure: unknown): string {
  if (failure instanceof TicketPrintError && failure.serviceText) return failure.serviceText;
  if (failure instanceof Error && failure.message) return failure.message;
  return String(failure);
}

export interface PrintOutcome {
  success: true;
}

// Builds the job (which may refuse, for a missing printer) and sends it. Any failure is
// logged under `logText` and rejects as a TicketPrintError; nothing is retried.
async function printTicketJob(
  logText: string,
  buildJob: () => PrintJobRequest,
): Promise<PrintOutcome> {
  try {
    await sendPrintJob(buildJob());
    return { success: true };
  } catch (failure) {
    console.error(logText, failure);
    throw asTicketPrintError(failure);
  }
}

// A layout's print function: builds the job for the named printer and paper ("80mm" unless
// told otherwise) and sends it as printTicketJob does.
export function ticketPrintFunction<Data>(
  logText: string,
  buildJob: (
    data: Data,
    printerName: string | null | undefined,
    paper: string | null | undefined,
  ) => PrintJobRequest,
) {
  return (
    data: Data,
    printerName: string | null | undefined,
    paper: string | null | undefined = "80mm",
  ): Promise<PrintOutcome> => printTicketJob(logText, () => buildJob(data, printerName, paper));
}

// The printer name a layout prints on, or the layout's own missing-printer failure: blank
// names and "none" count as no printer.
export function requirePrinterName(name: string | null | undefined, missingText: string): string {
  if (printerTarget(name).kind === "none") throw new Error(missingText);
  return name as string;
}
