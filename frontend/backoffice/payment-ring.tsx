// The payment-mix ring with its legend, shared by the dashboard and the profitability report;
// each screen supplies its own tooltip and height.
import type { ReactElement } from "react";
import { Cell, Pie, PieChart, ResponsiveContainer } from "recharts";
import { formatCurrency } from "@/data/domain/money";

export const CHART_AXIS = {
  stroke: "#888888",
  fontSize: 12,
  tickLine: false,
  axisLine: false,
} as const;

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
