// Addresses outside this system: the web administration panel, opened in the system's browser.
import { invoke } from "@/bridge";
import { webPanelBaseUrl } from "@/data/env";

const PANEL_PAGES: Record<string, string> = {
  "Control de Turnos": "cash-management",
  "Cajas registradoras": "terminals",
  Equipo: "operators",
  Sucursales: "branches",
};

// The panel page that manages what a locked menu entry stands for.
export function webPanelUrl(label: string, businessId: number): string {
  return `${webPanelBaseUrl.replace(/\/+$/, "")}/dashboard/business/${businessId}/${PANEL_PAGES[label] ?? "settings"}`;
}

// Opens the address in the system's browser through the shell; where the shell cannot (or
// outside it), the web view opens it in a new browsing context of its own.
export async function openExternalUrl(url: string): Promise<void> {
  try {
    await invoke("plugin:opener|open_url", { url });
  } catch (failure) {
    console.error("No se pudo abrir el enlace externo:", failure);
    window.open(url, "_blank", "noopener,noreferrer");
  }
}
