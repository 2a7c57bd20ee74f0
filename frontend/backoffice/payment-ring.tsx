// The payment-mix ring with its legend, shared by the dashboard and the profitability report;
// each screen supplies its own tooltip and height. Beside it, what both screens' other charts
// share: the axis style and the day labels.
import type { ReactElement } from "react";
import { Cell, Pie, PieChart, ResponsiveContainer } from "recharts";
import { formatCurrency } from "@/data/domain/money";

export const CHART_AXIS = {
  stroke: "#888888",
  fontSize: 12,
  tickLine: false,
  axisLine: false,
} as const;

const ISO_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

// The charts' day labels as dd/mm: the reports answer ISO days ("2026-12-16") or timestamps;
// any other label (a weekday the backend wrote already) is shown as it came.
export function chartDayLabel(value: unknown): string {
  const text = String(value);
  const day = ISO_DAY.exec(text);
  if (day) return `${day[3]}/${day[2]}`;
  if (/^\d{4}-\d{2}-\d{2}T/.test(text)) {
    const time = new Date(text);
    if (!Number.isNaN(time.getTime())) {
      const pad = (part: number) => String(part).padStart(2, "0");
      return `${pad(time.getDate())}/${pad(time.getMonth() + 1)}`;
    }
  }
  return text;
}

export interface RingSlice {
  name: string;
  value: number;
  colour: string;
}

export function PaymentRingChart({
  slices,
  height,
  tooltip,
  legendClassName,
}: {
  slices: RingSlice[];
  height: number;
  /** A recharts `<Tooltip>` element; it must be a direct child of the chart to be picked up. */
  tooltip: ReactElement;
  legendClassName: string;
}) {
  return (
    <div>
      <ResponsiveContainer width="100%" height={height}>
        <PieChart>
          <Pie
            data={slices}
            dataKey="value"
            nameKey="name"
            innerRadius={60}
            outerRadius={80}
            paddingAngle={5}
          >
            {slices.map((slice) => (
              <Cell key={slice.name} fill={slice.colour} />
            ))}
          </Pie>
          {tooltip}
        </PieChart>
      </ResponsiveContainer>
      <ul className={legendClassName}>
        {slices.map((slice) => (
          <li key={slice.name} className="flex items-center gap-2">
            <span className="size-2.5 rounded-full" style={{ backgroundColor: slice.colour }} />
            <span>{slice.name}:</span>
            <span className="font-medium">{formatCurrency(slice.value)}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}
