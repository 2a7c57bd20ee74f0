// The two calls of the shell's printer service the front end makes. The service rejects with
// its error text as a plain string.
import { z } from "zod";
import { invoke } from "@/bridge";
import type { PrinterInfo, PrintJobRequest } from "./sections";

const PRINT_COMMAND = "plugin:thermal-printer|print_thermal_printer";
const LIST_COMMAND = "plugin:thermal-printer|list_thermal_printers";

const printerListSchema = z.array(
  z.object({
    name: z.string(),
    interface_type: z.string(),
    identifier: z.string(),
    status: z.string(),
  }),
);

// Resolves once the service has rendered the job and handed it to the spooler.
export async function sendPrintJob(job: PrintJobRequest): Promise<void> {
  await invoke(PRINT_COMMAND, { printJobRequest: job });
}

export async function listThermalPrinters(): Promise<PrinterInfo[]> {
  return printerListSchema.parse(await invoke(LIST_COMMAND));
}
