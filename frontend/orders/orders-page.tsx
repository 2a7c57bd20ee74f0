// "/dashboard/orders": the order list of the paired terminal's branch, with the route's
// `orderId` naming the open order.
import { useNavigate, useSearch } from "@tanstack/react-router";
import { supabase } from "@/data/client";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useEditOrderInPos } from "@/pos";
import { usePrintOrderDirect } from "./order-reprint";
import { OrdersView } from "./orders-view";

export function OrdersPage() {
  const terminal = useTerminalStore((state) => state.terminalData);
  const search = useSearch({ strict: false }) as { orderId?: number };
  const navigate = useNavigate();
  const operatorId = useOperatorStore((state) => state.currentOperator?.id ?? null);
  const shiftId = useOperatorStore((state) => state.shiftId);
  const printOrderDirect = usePrintOrderDirect(supabase);
  const editOrderInPos = useEditOrderInPos(supabase);
  return (
    <OrdersView
      client={supabase}
      businessId={terminal?.businessId ?? 0}
      initialOrderId={search.orderId ?? null}
      onOrderSelectChange={(orderId) =>
        void navigate({
          to: ".",
          search: (previous: Record<string, unknown>) => ({
            ...previous,
            orderId: orderId ?? undefined,
          }),
        })
      }
      fixedBranchId={terminal?.branchId ?? null}
      defaultChannelFilter={terminal?.id ? `terminal:${terminal.id}` : "all"}
      operatorId={operatorId}
      shiftId={shiftId}
      onPrintDirect={printOrderDirect}
      onEditOrder={(order) => void editOrderInPos(order)}
    />
  );
}
