// The period a profitability report covers: its presets, stepping to the period before or
// after, its label, and the parameters the reports receive.
import {
  addDays,
  addMonths,
  addYears,
  differenceInCalendarDays,
  endOfDay,
  endOfMonth,
  endOfQuarter,
  endOfYear,
  startOfDay,
  startOfMonth,
  startOfQuarter,
  startOfWeek,
  startOfYear,
} from "date-fns";
import type { CatalogReportFilters } from "@/data/reports/types";

export type PeriodPreset = "today" | "this_week" | "this_month" | "quarter" | "year" | "custom";

export const presetLabels: Record<PeriodPreset, string> = {
  today: "Hoy",
  this_week: "Semanal",
  this_month: "Mensual",
  quarter: "Trimestral",
  year: "Anual",
  custom: "Personalizado",
};

export interface ReportPeriod {
  preset: PeriodPreset;
  start: Date;
  end: Date;
}

// The period of a preset that contains `day`; a custom range is chosen on the calendar.
export function presetPeriod(preset: Exclude<PeriodPreset, "custom">, day: Date): ReportPeriod {
  const today = startOfDay(day);
  switch (preset) {
    case "today":
      return { preset, start: today, end: today };
    case "this_week": {
      // Weeks begin on Monday: a Sunday closes the week that began six days before.
      const start = startOfWeek(today, { weekStartsOn: 1 });
      return { preset, start, end: addDays(start, 6) };
    }
    case "this_month":
      return { preset, start: startOfMonth(today), end: startOfDay(endOfMonth(today)) };
    case "quarter":
      return { preset, start: startOfQuarter(today), end: startOfDay(endOfQuarter(today)) };
    case "year":
      return { preset, start: startOfYear(today), end: startOfDay(endOfYear(today)) };
  }
}

export function shiftPeriod(period: ReportPeriod, direction: 1 | -1): ReportPeriod {
  const { preset, start, end } = period;
  switch (preset) {
    case "today":
      return presetPeriod(preset, addDays(start, direction));
    case "this_week":
      return presetPeriod(preset, addDays(start, 7 * direction));
    case "this_month":
      return presetPeriod(preset, addMonths(start, direction));
    case "quarter":
      return presetPeriod(preset, addMonths(start, 3 * direction));
    case "year":
      return presetPeriod(preset, addYears(start, direction));
    case "custom": {
      const length = (differenceInCalendarDays(end, start) + 1) * direction;
      return { preset, start: addDays(start, length), end: addDays(end, length) };
    }
  }
}

const MONTHS = [
  "Enero",
  "Febrero",
  "Marzo",
  "Abril",
  "Mayo",
  "Junio",
  "Julio",
  "Agosto",
  "Septiembre",
  "Octubre",
  "Noviembre",
  "Diciembre",
];

const dayText = (date: Date) =>
  `${date.getDate()} ${MONTHS[date.getMonth()]} ${date.getFullYear()}`;

export function formatPeriodLabel(period: ReportPeriod): string {
  return `${dayText(period.start)} - ${dayText(period.end)} (${presetLabels[period.preset]})`;
}

export const ALL = "all";

// The report filters of a period, branch and channel ("all", "shop:" + id or
// "terminal:" + id): the period from the first to the last millisecond of its local days.
export function reportFilters(
  businessId: string,
  period: ReportPeriod,
  branch: string,
  channel: string = ALL,
): CatalogReportFilters {
  const [kind, id] = channel.split(":");
  return {
    businessId,
    startDate: startOfDay(period.start).toISOString(),
    endDate: endOfDay(period.end).toISOString(),
    branchId: branch === ALL ? undefined : branch,
    channelId: kind === "shop" ? id : undefined,
    terminalId: kind === "terminal" ? id : undefined,
  };
}
