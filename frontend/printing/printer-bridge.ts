// The two calls of the shell's printer service the front end makes. The service rejects with
// its error text as a plain string.
import { invoke, type PrinterInfo } from "@/bridge";
import type { PrintJobRequest } from "./sections";

// Resolves once the service has rendered the job and handed it to the spooler.
export async function sendPrintJob(job: PrintJobRequest): Promise<void> {
  await invoke("plugin:thermal-printer|print_thermal_printer", { printJobRequest: job });
}

export function listThermalPrinters(): Promise<PrinterInfo[]> {
  return invoke("plugin:thermal-printer|list_thermal_printers");
}
