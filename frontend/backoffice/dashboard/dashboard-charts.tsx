// The dashboard's two charts: the sales bars and the payment ring with its legend.
import { Bar, BarChart, CartesianGrid, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";
import { formatCurrency } from "@/data/domain/money";
import type { DashboardSummary } from "@/data/reports/types";
import { CHART_AXIS as AXIS, chartDayLabel, PaymentRingChart } from "../payment-ring";
import type { PaymentSlice } from "./dashboard-figures";

export function SalesChart({ data }: { data: DashboardSummary["chart_data"] }) {
  return (
    <ResponsiveContainer width="100%" height={250}>
      <BarChart data={data}>
        <CartesianGrid strokeDasharray="3 3" vertical={false} />
        <XAxis dataKey="date" {...AXIS} tickFormatter={chartDayLabel} />
        <YAxis {...AXIS} width={75} tickFormatter={(value: number) => formatCurrency(value, 0)} />
        <Tooltip
          formatter={(value) => [formatCurrency(Number(value)), "Ventas"]}
          labelFormatter={chartDayLabel}
        />
        <Bar dataKey="total" fill="var(--primary)" radius={[4, 4, 0, 0]} />
      </BarChart>
    </ResponsiveContainer>
  );
}

function PaymentTooltip({ slice }: { slice: PaymentSlice | undefined }) {
  if (!slice) return null;
  return (
    <div className="rounded-md border bg-background p-2 text-xs shadow-sm">
      <p className="font-medium">{slice.name}</p>
      <p>Total: {formatCurrency(slice.value)}</p>
      {slice.currencies.length > 0 && (
        <div className="mt-1">
          <p className="text-muted-foreground">Desglose de Monedas:</p>
          {slice.currencies.map((currency) => (
            <p key={currency.currency}>
              {currency.currency}: {formatCurrency(currency.amount)}
              {currency.currency !== "ARS" && <> (Equiv: {formatCurrency(currency.amount_ars)})</>}
            </p>
          ))}
        </div>
      )}
    </div>
  );
}

export function PaymentRing({ slices }: { slices: PaymentSlice[] }) {
  return (
    <PaymentRingChart
      slices={slices}
      height={200}
      legendClassName="mt-2 space-y-1 text-sm"
      tooltip={
        <Tooltip
          content={({ payload }) => (
            <PaymentTooltip slice={payload?.[0]?.payload as PaymentSlice | undefined} />
          )}
        />
      }
    />
  );
}
