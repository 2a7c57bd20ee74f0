// "/dashboard/tables": the paired business's floor plan, handing tables to the point of sale.
import { useNavigate } from "@tanstack/react-router";
import { supabase } from "@/data/client";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useEditOrderInPos } from "@/pos";
import { FloorPlanView } from "./floor-plan-view";

export default function TablesPage() {
  const businessId = Number(useTerminalStore((state) => state.terminalData?.businessId) ?? 0);
  const shiftId = useOperatorStore((state) => state.shiftId);
  const navigate = useNavigate();
  const editOrderInPos = useEditOrderInPos(supabase);
  if (!businessId) return null;
  return (
    <FloorPlanView
      client={supabase}
      businessId={businessId}
      shiftId={shiftId}
      onNavigateToPOS={(tableId) => void navigate({ to: "/dashboard/pos", search: { tableId } })}
      onEditOrder={(order) => void editOrderInPos(order)}
    />
  );
}
