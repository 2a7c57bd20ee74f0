// How both ticket layouts fail. The printer service rejects with a bare English text, which
// the operator never sees: every service failure reads as one generic Spanish message, and
// that message is also what a failed print job records. The service's text stays in the
// console log and as the error's cause.
import { sendPrintJob } from "./printer-bridge";
import { printerTarget } from "./printer-target";
import type { PrintJobRequest } from "./sections";

export const PRINTER_COMMUNICATION_FAILURE = "Fallo de comunicación con la impresora térmica.";

function operatorFailure(failure: unknown): Error {
  if (failure instanceof Error && failure.message)
    return new Error(failure.message, { cause: failure });
  return new Error(PRINTER_COMMUNICATION_FAILURE, { cause: failure });
}

export interface PrintOutcome {
  success: true;
}

// Builds the job (which may refuse, for a missing printer) and sends it. Any failure is
// logged under `logText` and rejects with the operator's message; nothing is retried.
async function printTicketJob(
  logText: string,
  buildJob: () => PrintJobRequest,
): Promise<PrintOutcome> {
  try {
    await sendPrintJob(buildJob());
    return { success: true };
  } catch (failure) {
    console.error(logText, failure);
    throw operatorFailure(failure);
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
