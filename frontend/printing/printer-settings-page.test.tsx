import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "@/ui/toast";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { PrinterInfo } from "@/bridge";
import { installBridgeFake, type BridgeFake, type SettingsFileFake } from "@/bridge/fake";
import { useTerminalStore, type TerminalSettings } from "@/data/stores/terminal-store";
import { PrinterSettingsPage } from "./printer-settings-page";

const LIST = "plugin:thermal-printer|list_thermal_printers";
const terminal = { id: 4, name: "Caja 1", businessId: 42, branchId: 7, shopId: 9 };
const epson = {
  name: "EPSON TM-T20",
  interface_type: "USB",
  identifier: "USB001",
  status: "Ready",
};

let bridge: BridgeFake;
let file: SettingsFileFake;

async function openPage(
  settings: TerminalSettings | undefined,
  printers: PrinterInfo[] | Error = [epson],
) {
  bridge = installBridgeFake();
  file = bridge.settingsFile({
    deviceToken: "device-token",
    terminalData: settings ? { ...terminal, settings } : terminal,
  });
  await useTerminalStore.getState().init();
  bridge.handle(LIST, () => {
    if (printers instanceof Error) throw printers;
    return printers;
  });
  render(<PrinterSettingsPage />);
  await screen.findByText("Hardware de Impresión");
}

// [receipt, kitchen] selects of one kind: "Impresora" or "Tamaño de Papel".
const selects = (label: string) => screen.getAllByRole("combobox", { name: label });

async function choose(select: HTMLElement, option: string) {
  await userEvent.click(select);
  await userEvent.click(await screen.findByRole("option", { name: option }));
}

async function optionsOf(select: HTMLElement): Promise<string[]> {
  await userEvent.click(select);
  const names = within(await screen.findByRole("listbox"))
    .getAllByRole("option")
    .map((option) => option.textContent ?? "");
  await userEvent.keyboard("{Escape}");
  return names;
}

const savedSettings = () => (file.saved.get("terminalData") as { settings?: unknown }).settings;

beforeEach(() => {
  // Radix's select measures and captures the pointer, which jsdom cannot.
  Element.prototype.hasPointerCapture = () => false;
  Element.prototype.releasePointerCapture = () => {};
  Element.prototype.scrollIntoView = () => {};
  vi.spyOn(toast, "success").mockImplementation(() => "");
  vi.spyOn(toast, "error").mockImplementation(() => "");
  vi.spyOn(console, "error").mockImplementation(() => {});
});

describe("printer settings page", () => {
  it("shows a never-saved terminal as printing nothing on 80 mm paper", async () => {
    await openPage(undefined);
    expect(screen.getByRole("heading", { name: "Configuración del Sistema" })).toBeVisible();
    expect(selects("Impresora").map((select) => select.textContent)).toEqual([
      "Ninguna (No imprimir)",
      "Ninguna (No imprimir)",
    ]);
    expect(selects("Tamaño de Papel").map((select) => select.textContent)).toEqual([
      "80mm (Estándar)",
      "80mm (Estándar)",
    ]);
  });

  it("offers the fixed choices and then the system's printers, and saves a choice at once", async () => {
    await openPage({ kitchenPrinterName: "queue", kitchenPrinterSize: "58mm" });
    const [receipt] = selects("Impresora");
    expect(await optionsOf(receipt as HTMLElement)).toEqual([
      "Ninguna (No imprimir)",
      "Cola de impresión (Mandar a cola)",
      "EPSON TM-T20",
    ]);

    await choose(receipt as HTMLElement, "EPSON TM-T20");
    await choose(selects("Tamaño de Papel")[0] as HTMLElement, "58mm (Pequeño)");

    expect(savedSettings()).toEqual({
      receiptPrinterName: "EPSON TM-T20",
      receiptPrinterSize: "58mm",
      kitchenPrinterName: "queue",
      kitchenPrinterSize: "58mm",
    });
    expect(vi.mocked(toast.success).mock.calls).toEqual([
      ["Impresora de recibos actualizada"],
      ["Tamaño de papel de recibos actualizado"],
    ]);
  });

  it("removes the kitchen printer for 'Ninguna' and keeps the other settings", async () => {
    await openPage({
      receiptPrinterName: "Caja",
      receiptPrinterSize: "58mm",
      kitchenPrinterName: "queue",
      kitchenPrinterSize: "80mm",
    });
    await choose(selects("Impresora")[1] as HTMLElement, "Ninguna (No imprimir)");
    expect(savedSettings()).toEqual({
      receiptPrinterName: "Caja",
      receiptPrinterSize: "58mm",
      kitchenPrinterSize: "80mm",
    });
    expect(toast.success).toHaveBeenCalledWith("Impresora de cocina actualizada");
  });

  it("says where printers are configured when the system has none", async () => {
    await openPage(undefined, []);
    expect(screen.getByText(/printers\.json/)).toBeVisible();
    expect(await optionsOf(selects("Impresora")[0] as HTMLElement)).toEqual([
      "Ninguna (No imprimir)",
      "Cola de impresión (Mandar a cola)",
    ]);
  });

  it("offers the fixed choices when the printers cannot be listed", async () => {
    await openPage(undefined, new Error("Error getting printers info: boom"));
    expect(toast.error).toHaveBeenCalledWith("No se pudieron cargar las impresoras del sistema.");
    expect(await optionsOf(selects("Impresora")[1] as HTMLElement)).toHaveLength(2);
  });

  it("keeps the previous choice when the settings file cannot be written", async () => {
    await openPage({ receiptPrinterName: "EPSON TM-T20" });
    bridge.handle("plugin:store|save", () => {
      throw "disk full";
    });
    await choose(selects("Impresora")[0] as HTMLElement, "Cola de impresión (Mandar a cola)");

    expect(toast.error).toHaveBeenCalledWith(
      "No se pudo guardar la configuración en esta terminal.",
    );
    expect(toast.success).not.toHaveBeenCalled();
    expect(selects("Impresora")[0]).toHaveTextContent("EPSON TM-T20");
    expect(useTerminalStore.getState().terminalData?.settings).toEqual({
      receiptPrinterName: "EPSON TM-T20",
    });
  });
});
