// The profitability tab's charts: revenue against profit over time, and the payment mix.
import {
  Area,
  AreaChart,
  CartesianGrid,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from "recharts";
import { formatCurrency } from "@/data/domain/money";
import { paymentMethodLabels } from "@/data/domain/payments";
import type { ProfitPayments, ProfitTrend } from "@/data/reports/types";
import { CHART_AXIS as AXIS, chartDayLabel, PaymentRingChart } from "../payment-ring";

const METHOD_COLOURS: [readonly string[], string][] = [
  [["CASH", "EFECTIVO"], "#10b981"],
  [["VIRTUAL_WALLET", "BILLETERA VIRTUAL", "MERCADO_PAGO", "MERCADO PAGO"], "#0ea5e9"],
  [["TRANSFER", "TRANSFERENCIA"], "#f59e0b"],
  [["CARD", "TARJETA"], "#6366f1"],
];

export function paymentMethodColor(method: string): string {
  const code = method.toUpperCase();
  return METHOD_COLOURS.find(([names]) => names.includes(code))?.[1] ?? "#94a3b8";
}

const money = (value: unknown) => formatCurrency(Number(value));

export function ProfitTrendChart({ data }: { data: ProfitTrend }) {
  return (
    <ResponsiveContainer width="100%" height={350}>
      <AreaChart data={data}>
        <defs>
          {[
            ["revenue-fill", "#0ea5e9"],
            ["profit-fill", "#10b981"],
          ].map(([id, colour]) => (
            <linearGradient key={id} id={id} x1="0" y1="0" x2="0" y2="1">
              <stop offset="5%" stopColor={colour} stopOpacity={0.8} />
              <stop offset="95%" stopColor={colour} stopOpacity={0} />
            </linearGradient>
          ))}
        </defs>
        <CartesianGrid strokeDasharray="3 3" vertical={false} />
        <XAxis dataKey="date" {...AXIS} tickFormatter={chartDayLabel} />
        <YAxis {...AXIS} width={75} tickFormatter={(value: number) => formatCurrency(value, 0)} />
        <Tooltip formatter={money} labelFormatter={chartDayLabel} />
        <Area
          type="monotone"
          dataKey="revenue"
          name="Ingreso Bruto"
          stroke="#0ea5e9"
          fill="url(#revenue-fill)"
        />
        <Area
          type="monotone"
          dataKey="profit"
          name="Ganancia Neta"
          stroke="#10b981"
          fill="url(#profit-fill)"
        />
      </AreaChart>
    </ResponsiveContainer>
  );
}

export function PaymentMixChart({ data }: { data: ProfitPayments }) {
  const slices = data.map((entry) => ({
    name: paymentMethodLabels[entry.method] ?? entry.method,
    value: entry.amount,
    colour: paymentMethodColor(entry.method),
  }));
  return (
    <PaymentRingChart
      slices={slices}
      height={350}
      legendClassName="space-y-1 text-sm"
      tooltip={<Tooltip formatter={money} />}
    />
  );
}
