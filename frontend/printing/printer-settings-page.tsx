// "/dashboard/settings": where this terminal prints its customer receipts and its kitchen
// tickets, and on which paper. Every choice is saved at once into the terminal's own settings,
// so the next print and the print-queue spooler use it straight away.
import { LoaderCircle, Printer } from "lucide-react";
import { useEffect, useState } from "react";
import { toast } from "@/ui/toast";
import type { PrinterInfo } from "@/bridge";
import {
  useTerminalStore,
  type PrinterSize,
  type TerminalSettings,
} from "@/data/stores/terminal-store";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import { Label } from "@/ui/label";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { listThermalPrinters } from "./printer-bridge";
import { NO_PRINTER, QUEUE_PRINTER, type TicketKind } from "./printer-target";

interface ColumnText {
  heading: string;
  help: string;
  printerSaved: string;
  sizeSaved: string;
  nameKey: "receiptPrinterName" | "kitchenPrinterName";
  sizeKey: "receiptPrinterSize" | "kitchenPrinterSize";
}

const COLUMNS: Record<TicketKind, ColumnText> = {
  receipt: {
    heading: "Tickets de Cliente",
    help: "Utilizada para los comprobantes de pago finales.",
    printerSaved: "Impresora de recibos actualizada",
    sizeSaved: "Tamaño de papel de recibos actualizado",
    nameKey: "receiptPrinterName",
    sizeKey: "receiptPrinterSize",
  },
  kitchen: {
    heading: "Comandas (Cocina)",
    help: "Utilizada para enviar pedidos a preparación.",
    printerSaved: "Impresora de cocina actualizada",
    sizeSaved: "Tamaño de papel de cocina actualizado",
    nameKey: "kitchenPrinterName",
    sizeKey: "kitchenPrinterSize",
  },
};

const SAVE_FAILED = "No se pudo guardar la configuración en esta terminal.";
const NO_PRINTERS_FOUND =
  "No se encontraron impresoras en este equipo. Instálala en Windows o, en Linux, agrégala a printers.json en la carpeta de datos de la aplicación (~/.local/share/com.quelvora.pos) y vuelve a abrir esta página.";

// Saves one setting. When the settings file cannot be written the choice is taken back, so
// the screen, the spooler and the next print keep what the next start will find.
async function saveSetting(change: Partial<TerminalSettings>, savedText: string) {
  const store = useTerminalStore.getState();
  const previous = store.terminalData?.settings;
  try {
    await store.updateSettings(change);
    toast.success(savedText);
  } catch (failure) {
    console.error("No se pudo guardar el ajuste de impresora:", failure);
    toast.error(SAVE_FAILED);
    const restored = Object.fromEntries(
      Object.keys(change).map((key) => [key, previous?.[key as keyof TerminalSettings]]),
    );
    await store.updateSettings(restored).catch(() => undefined);
  }
}

function PrinterColumn({ kind, printers }: { kind: TicketKind; printers: PrinterInfo[] }) {
  const text = COLUMNS[kind];
  const settings = useTerminalStore((state) => state.terminalData?.settings);
  const printerValue = settings?.[text.nameKey] ?? NO_PRINTER;
  const sizeValue = settings?.[text.sizeKey] ?? "80mm";
  const printerId = `${kind}-printer`;
  const sizeId = `${kind}-paper`;

  return (
    <section className="flex flex-col gap-4 rounded-lg border p-4">
      <h3 className="flex items-center gap-2 font-semibold">
        <Printer className="size-4" />
        {text.heading}
      </h3>
      <div className="flex flex-col gap-2">
        <Label htmlFor={printerId}>Impresora</Label>
        <Select
          value={printerValue}
          onValueChange={(value) =>
            void saveSetting(
              { [text.nameKey]: value === NO_PRINTER ? undefined : value },
              text.printerSaved,
            )
          }
        >
          <SelectTrigger id={printerId} className="w-full">
            <SelectValue placeholder="Seleccionar impresora..." />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value={NO_PRINTER}>Ninguna (No imprimir)</SelectItem>
            <SelectItem value={QUEUE_PRINTER}>Cola de impresión (Mandar a cola)</SelectItem>
            {printers.map((printer) => (
              <SelectItem key={printer.name} value={printer.name}>
                {printer.name}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      </div>
      <div className="flex flex-col gap-2">
        <Label htmlFor={sizeId}>Tamaño de Papel</Label>
        <Select
          value={sizeValue}
          onValueChange={(value) =>
            void saveSetting({ [text.sizeKey]: value as PrinterSize }, text.sizeSaved)
          }
        >
          <SelectTrigger id={sizeId} className="w-full">
            <SelectValue placeholder="Tamaño..." />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="80mm">80mm (Estándar)</SelectItem>
            <SelectItem value="58mm">58mm (Pequeño)</SelectItem>
          </SelectContent>
        </Select>
      </div>
      <p className="text-sm text-muted-foreground">{text.help}</p>
    </section>
  );
}

export function PrinterSettingsPage() {
  const [printers, setPrinters] = useState<PrinterInfo[] | null>(null);
  const [isLoading, setIsLoading] = useState(true);

  // Read once per visit: there is no refresh on the page.
  useEffect(() => {
    let current = true;
    listThermalPrinters()
      .then((found) => {
        if (current) setPrinters(found);
      })
      .catch((failure: unknown) => {
        console.error("Error al listar impresoras:", failure);
        toast.error("No se pudieron cargar las impresoras del sistema.");
      })
      .finally(() => {
        if (current) setIsLoading(false);
      });
    return () => {
      current = false;
    };
  }, []);

  return (
    <div className="flex flex-col gap-6 p-6">
      <div className="flex flex-col gap-1">
        <h1 className="text-2xl font-bold">Configuración del Sistema</h1>
        <p className="text-muted-foreground">
          Administra los ajustes locales de esta terminal y periféricos.
        </p>
      </div>
      {isLoading ? (
        <div className="flex items-center gap-2 text-muted-foreground">
          <LoaderCircle className="size-5 animate-spin" />
          <span>Escaneando impresoras del sistema...</span>
        </div>
      ) : (
        <Card>
          <CardHeader>
            <CardTitle>Hardware de Impresión</CardTitle>
            <CardDescription>
              Configura las impresoras térmicas conectadas a esta terminal.
            </CardDescription>
          </CardHeader>
          <CardContent className="flex flex-col gap-4">
            {printers?.length === 0 && (
              <p className="text-sm text-muted-foreground">{NO_PRINTERS_FOUND}</p>
            )}
            <div className="grid gap-4 md:grid-cols-2">
              <PrinterColumn kind="receipt" printers={printers ?? []} />
              <PrinterColumn kind="kitchen" printers={printers ?? []} />
            </div>
          </CardContent>
        </Card>
      )}
    </div>
  );
}
