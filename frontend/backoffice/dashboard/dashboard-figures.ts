// What the dashboard derives from its choices and its report: the start-time list, the day
// sent, the comparison wording, the change lines, the setup card and the payment slices.
import type { BranchWithShops } from "@/data/branch/types";
import type { DashboardSummary } from "@/data/reports/types";
import { formatPercent } from "../format-percent";

export const ALL_DAY = "all";

export interface StartTimeOption {
  value: string;
  label: string;
}

export const startTimeOptions: readonly StartTimeOption[] = [
  { value: ALL_DAY, label: "Todo el día" },
  ...Array.from({ length: 24 }, (_, hour) => String(hour).padStart(2, "0")).flatMap((hour) =>
    [`${hour}:00`, `${hour}:30`].map((value) => ({ value, label: `${value} hs` })),
  ),
];

// The chosen moment's local calendar date: a late evening west of Greenwich is still its
// own day, not the next one in UTC.
export function localDay(date: Date): string {
  return new Date(date.getTime() - date.getTimezoneOffset() * 60_000).toISOString().slice(0, 10);
}

function sameDay(a: Date, b: Date): boolean {
  return (
    a.getDate() === b.getDate() &&
    a.getMonth() === b.getMonth() &&
    a.getFullYear() === b.getFullYear()
  );
}

export interface DayWording {
  trigger: string;
  comparison: string;
}

export function dayWording(chosen: Date, now: Date): DayWording {
  if (sameDay(chosen, now)) return { trigger: "Hoy", comparison: "ayer" };
  return {
    trigger: chosen.toLocaleDateString("es-AR", {
      day: "numeric",
      month: "short",
      year: "numeric",
    }),
    comparison: "el día anterior",
  };
}

export type ChangeTone = "rocket" | "waiting" | "up" | "down" | "flat";

export interface ChangeLine {
  tone: ChangeTone;
  text: string;
}

export function kpiChange(
  change: number | null | undefined,
  value: number,
  word: string,
): ChangeLine {
  if (change === null || change === undefined) {
    return value > 0
      ? { tone: "rocket", text: "+100%" }
      : { tone: "waiting", text: "Esperando primeras ventas..." };
  }
  if (change > 0) return { tone: "up", text: `+${formatPercent(change)}% vs ${word}` };
  if (change < 0) return { tone: "down", text: `${formatPercent(change)}% vs ${word}` };
  return { tone: "flat", text: `0% vs ${word}` };
}

export interface SetupFacts {
  logo: string | null | undefined;
  branches: readonly BranchWithShops[];
  hasTerminals: boolean;
  hasWebStore: boolean;
  isBusinessActive: boolean;
}

export interface SetupCard {
  title: string;
  description: string;
  button: string;
  // A page of the web administration panel below the business, or the analytics screen.
  panelPath: string | null;
}

const WEB_ONLY = " Debes hacerlo desde el panel WEB.";

function panelCard(title: string, description: string, panelPath: string): SetupCard {
  return { title, description: description + WEB_ONLY, button: "Ir al panel WEB", panelPath };
}

export function setupSuggestion(facts: SetupFacts): SetupCard {
  if (!facts.logo)
    return panelCard(
      "Completa tu perfil",
      "Dale identidad a tu marca. Sube el logo de tu negocio para que tus clientes te reconozcan al instante.",
      "settings",
    );
  if (
    facts.branches.some(
      (branch) =>
        branch.street_name == null || branch.street_number == null || branch.location == null,
    )
  )
    return panelCard(
      "Ubicación de tu Sucursal",
      "Aparece en las búsquedas. Agrega la ubicación física de tu sucursal para activar el cálculo de envíos.",
      "branches?editBranch=true",
    );
  if (facts.hasWebStore && !facts.hasTerminals)
    return panelCard(
      "Conecta tu local físico",
      "Lleva el control de tu mostrador. Ya tienes tu tienda online activa, crea tu primera caja física para facturar en local.",
      "terminals?create=true",
    );
  if (facts.hasTerminals && !facts.hasWebStore)
    return panelCard(
      "Vende por internet",
      "Duplica tus ventas en internet. Configura tu catálogo digital y permite que tus clientes te compren desde el celular.",
      "branches?newChannel=true",
    );
  if (!facts.isBusinessActive)
    return panelCard(
      "Activa tu negocio online",
      "Pon en marcha tu tienda online. Activa tu negocio para empezar a recibir pedidos por internet.",
      "settings",
    );
  return {
    title: "Centro de Crecimiento",
    description:
      "¡Tu negocio está completamente configurado! Sigue explorando más funciones para hacer crecer tus ventas.",
    button: "Ver Analíticas",
    panelPath: null,
  };
}

const PAYMENT_NAMES: Record<string, string> = {
  CASH: "Efectivo",
  VIRTUAL_WALLET: "Billetera Virtual",
  CUSTOM: "Mixto",
};

const PAYMENT_COLOURS: Record<string, string> = {
  Efectivo: "#10b981",
  "Billetera Virtual": "#0ea5e9",
  Mixto: "#a855f7",
};

export interface PaymentSlice {
  name: string;
  value: number;
  colour: string;
  currencies: DashboardSummary["payment_distribution"][number]["currencies"];
}

export function paymentSlices(
  distribution: DashboardSummary["payment_distribution"] | undefined,
): PaymentSlice[] {
  return (distribution ?? []).map((entry) => {
    const name = PAYMENT_NAMES[entry.method] ?? entry.method;
    return {
      name,
      value: entry.amount_ars ?? 0,
      colour: PAYMENT_COLOURS[name] ?? "#94a3b8",
      currencies: entry.currencies ?? [],
    };
  });
}
