// How the history shows each movement type and audit status.
import {
  ArrowDownLeftIcon,
  ArrowLeftRightIcon,
  ArrowUpRightIcon,
  ClipboardCheckIcon,
  SlidersHorizontalIcon,
  type LucideIcon,
} from "lucide-react";
import { getMovementTypeLabel } from "@/data/domain";

export interface ActivityStyle {
  label: string;
  className: string;
  icon: LucideIcon;
}

const MUTED = "bg-muted text-muted-foreground border-muted";
const BLUE = "bg-blue-100 text-blue-800 border-blue-200";
const GREEN = "bg-green-100 text-green-800 border-green-200";
const PURPLE = "bg-purple-100 text-purple-800 border-purple-200";
const AMBER = "bg-amber-100 text-amber-800 border-amber-200";
const RED = "bg-destructive/10 text-destructive border-destructive/20";
const INDIGO = "bg-indigo-100 text-indigo-800 border-indigo-200";

// Colours per type: in the table a return reads as an inbound (green), in its detail as a
// return of its own (purple).
const MOVEMENT_STYLES: Record<string, { table: string; detail: string; icon: LucideIcon }> = {
  SALE: { table: BLUE, detail: BLUE, icon: ArrowUpRightIcon },
  WASTE: { table: RED, detail: RED, icon: ArrowUpRightIcon },
  INBOUND: { table: GREEN, detail: GREEN, icon: ArrowDownLeftIcon },
  RETURN: { table: GREEN, detail: PURPLE, icon: ArrowDownLeftIcon },
  ADJUSTMENT: { table: AMBER, detail: AMBER, icon: SlidersHorizontalIcon },
  TRANSFER: { table: INDIGO, detail: INDIGO, icon: ArrowLeftRightIcon },
};

export function getMovementTypeStyle(
  type: string | null | undefined,
  place: "table" | "detail" = "table",
): ActivityStyle {
  const style = type ? MOVEMENT_STYLES[type] : undefined;
  return {
    label: getMovementTypeLabel(type),
    className: style ? style[place] : MUTED,
    icon: style?.icon ?? SlidersHorizontalIcon,
  };
}

const AUDIT_STYLES: Record<string, { label: string; className: string }> = {
  PENDING: {
    label: "AUDITORÍA PENDIENTE",
    className: "bg-yellow-100 text-yellow-800 border-yellow-200",
  },
  IN_PROGRESS: {
    label: "AUDITORÍA EN PROGRESO",
    className: "bg-purple-100 text-purple-800 border-purple-200",
  },
  REVIEW: {
    label: "AUDITORÍA PARA REVISAR",
    className: "bg-orange-100 text-orange-800 border-orange-300 font-bold animate-pulse shadow-md",
  },
  COMPLETED: {
    label: "AUDITORÍA COMPLETADA",
    className: "bg-emerald-100 text-emerald-800 border-emerald-200 opacity-70",
  },
};

export function getAuditStatusStyle(status: string): ActivityStyle {
  const style = AUDIT_STYLES[status];
  return {
    label: style?.label ?? status,
    className: style?.className ?? MUTED,
    icon: ClipboardCheckIcon,
  };
}
