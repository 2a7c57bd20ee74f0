import { formatOneDecimal } from "@/data/domain";

// The margin of a price over its cost, shown beside alternative prices.
export function calculateMarginPercent(
  price: number | null | undefined,
  cost: number | null | undefined,
): number | null {
  if (!price || !cost) return null;
  return (price / cost - 1) * 100;
}

// One decimal with the decimal comma: "+33,3% margen", "-20,0% margen".
export function marginText(percent: number): string {
  return `${percent >= 0 ? "+" : ""}${formatOneDecimal(percent)}% margen`;
}

export function MarginBadge({ percent }: { percent: number | null }) {
  if (percent === null) return null;
  return (
    <span className={percent >= 0 ? "text-xs text-green-600" : "text-xs text-red-600"}>
      {marginText(percent)}
    </span>
  );
}
