// "/dashboard/profit": the paired business's profitability report.
import { supabase } from "@/data/client";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { ProfitabilityReport } from "./profitability-report";

export default function ProfitPage() {
  const businessId = useTerminalStore((state) => state.terminalData?.businessId);
  return (
    <ProfitabilityReport client={supabase} businessId={businessId ? String(businessId) : ""} />
  );
}
