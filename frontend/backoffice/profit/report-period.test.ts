import { describe, expect, it } from "vitest";
import {
  formatPeriodLabel,
  presetPeriod,
  reportFilters,
  shiftPeriod,
  type ReportPeriod,
} from "./report-period";

const day = (year: number, month: number, date: number) => new Date(year, month - 1, date);
const days = (period: ReportPeriod) => [period.start, period.end].map((d) => d.toDateString());

describe("the report period", () => {
  it.each([
    ["today", day(2026, 5, 14), day(2026, 5, 14), day(2026, 5, 14)],
    ["this_week", day(2026, 5, 14), day(2026, 5, 11), day(2026, 5, 17)],
    ["this_week", day(2026, 5, 17), day(2026, 5, 11), day(2026, 5, 17)],
    ["this_month", day(2026, 2, 10), day(2026, 2, 1), day(2026, 2, 28)],
    ["quarter", day(2026, 5, 14), day(2026, 4, 1), day(2026, 6, 30)],
    ["year", day(2026, 5, 14), day(2026, 1, 1), day(2026, 12, 31)],
  ] as const)("%s around %s", (preset, now, start, end) => {
    expect(days(presetPeriod(preset, new Date(now.getTime() + 15 * 3_600_000)))).toEqual(
      days({ preset, start, end }),
    );
  });

  it.each<[string, ReportPeriod, 1 | -1, Date, Date]>([
    ["a day back", presetPeriod("today", day(2026, 3, 1)), -1, day(2026, 2, 28), day(2026, 2, 28)],
    [
      "a week on",
      presetPeriod("this_week", day(2026, 5, 14)),
      1,
      day(2026, 5, 18),
      day(2026, 5, 24),
    ],
    [
      "a month back from March 31",
      presetPeriod("this_month", day(2026, 3, 31)),
      -1,
      day(2026, 2, 1),
      day(2026, 2, 28),
    ],
    [
      "the quarter before",
      presetPeriod("quarter", day(2026, 5, 14)),
      -1,
      day(2026, 1, 1),
      day(2026, 3, 31),
    ],
    [
      "the next year",
      presetPeriod("year", day(2026, 5, 14)),
      1,
      day(2027, 1, 1),
      day(2027, 12, 31),
    ],
    [
      "a three-day range on",
      { preset: "custom", start: day(2026, 5, 10), end: day(2026, 5, 12) },
      1,
      day(2026, 5, 13),
      day(2026, 5, 15),
    ],
  ])("steps %s", (_, period, direction, start, end) => {
    const shifted = shiftPeriod(period, direction);
    expect(shifted.preset).toBe(period.preset);
    expect(days(shifted)).toEqual(days({ preset: period.preset, start, end }));
  });

  it("labels the period with Spanish month names and the preset", () => {
    expect(formatPeriodLabel(presetPeriod("quarter", day(2026, 5, 14)))).toBe(
      "1 Abril 2026 - 30 Junio 2026 (Trimestral)",
    );
  });
});

describe("the report parameters", () => {
  const may = { preset: "custom", start: day(2026, 5, 10), end: day(2026, 5, 12) } as const;
  it.each([
    ["every branch and channel", "all", "all", {}],
    ["a branch", "3", "all", { branchId: "3" }],
    ["a web store", "3", "shop:8", { branchId: "3", channelId: "8" }],
    ["a terminal", "all", "terminal:5", { terminalId: "5" }],
  ])("for %s", (_, branch, channel, expected) => {
    expect(reportFilters("42", may, branch, channel)).toEqual({
      businessId: "42",
      startDate: new Date(2026, 4, 10, 0, 0, 0, 0).toISOString(),
      endDate: new Date(2026, 4, 12, 23, 59, 59, 999).toISOString(),
      branchId: undefined,
      channelId: undefined,
      terminalId: undefined,
      ...expected,
    });
  });
});
