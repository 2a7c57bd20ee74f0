// The admin's home: the paired business's summary, with what its setup card needs.
import { useQuery } from "@tanstack/react-query";
import { useNavigate } from "@tanstack/react-router";
import { useBranchesWithShops } from "@/data/branch/hooks";
import { useBusiness } from "@/data/business/hooks";
import { supabase } from "@/data/client";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { terminalsQuery } from "@/data/terminal/hooks";
import { openExternalUrl } from "@/session";
import { BusinessDashboard } from "./business-dashboard";

export default function DashboardHomePage() {
  const businessId = Number(useTerminalStore((state) => state.terminalData?.businessId) ?? 0);
  const navigate = useNavigate();
  const detail = useBusiness(supabase, businessId || null).data;
  const branches = useBranchesWithShops(supabase, businessId || null).data ?? [];
  const terminals = useQuery(terminalsQuery(supabase, businessId || null)).data ?? [];
  if (!businessId) return null;

  const hasWebStore = branches.some((branch) =>
    branch.shops.some((shop) => shop.channel_type === "WEB_STORE" && shop.is_active),
  );
  return (
    <BusinessDashboard
      client={supabase}
      businessId={businessId}
      businessLogo={detail ? (detail.business?.logo ?? null) : undefined}
      branches={branches}
      hasTerminals={terminals.length > 0}
      hasWebStore={hasWebStore}
      isPos
      isBusinessActive={Boolean(detail?.business?.is_active)}
      onNavigateToEditProfile={() => void navigate({ to: "/dashboard/business-settings" })}
      onNavigateToAnalytics={() => void navigate({ to: "/dashboard/profit" })}
      onViewAllOrders={() => void navigate({ to: "/dashboard/orders" })}
      onOpenExternalLink={(url) =>
        void openExternalUrl(url).catch((failure: unknown) => console.error(failure))
      }
    />
  );
}
