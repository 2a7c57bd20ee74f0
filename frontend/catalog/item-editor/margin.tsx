// The margin of a price over its cost, shown beside alternative prices.
export function calculateMarginPercent(
  price: number | null | undefined,
  cost: number | null | undefined,
): number | null {
  if (!price || !cost) return null;
  return (price / cost - 1) * 100;
}

export function MarginBadge({ percent }: { percent: number | null }) {
  if (percent === null) return null;
  const positive = percent >= 0;
  return (
    <span className={positive ? "text-xs text-green-600" : "text-xs text-red-600"}>
      {`${positive ? "+" : ""}${percent.toFixed(1)}% margen`}
    </span>
  );
}
