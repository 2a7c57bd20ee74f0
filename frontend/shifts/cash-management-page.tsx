// "Cajas y Turnos": the back-office view of the business's cash, with the shift list of a
// branch and the manual cash movements. The count panel's shift lives in the address
// (`shiftId`), so a link or a reload opens it again.
import { useNavigate, useSearch } from "@tanstack/react-router";
import { useState } from "react";
import { useAuthSession } from "@/data/auth/hooks";
import { useBranchesWithShops } from "@/data/branch/hooks";
import { type BackendClient, supabase } from "@/data/client";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { MovementsTab } from "./movements-tab";
import { ShiftsTab } from "./shifts-tab";

export function CashManagementPage() {
  const businessId = useTerminalStore((state) => state.terminalData?.businessId);
  const operatorId = useOperatorStore((state) => state.currentOperator?.id ?? null);
  const session = useAuthSession(supabase);
  const { shiftId } = useSearch({ from: "/dashboard/cash-management" });
  const navigate = useNavigate({ from: "/dashboard/cash-management" });
  if (!businessId) return null;
  return (
    <CashManagementView
      supabase={supabase}
      businessId={businessId}
      userId={session.data?.user.id ?? null}
      operatorId={operatorId}
      initialShiftId={shiftId ?? null}
      onShiftSelectChange={(id) =>
        void navigate({ search: (current) => ({ ...current, shiftId: id ?? undefined }) })
      }
      onViewOrder={(orderId) => void navigate({ to: "/dashboard/orders", search: { orderId } })}
      onNavigateToTerminals={() => void navigate({ to: "/dashboard/business-settings" })}
    />
  );
}

export interface CashManagementViewProps {
  supabase: BackendClient;
  businessId: number;
  userId: string | null;
  operatorId: number | null;
  onViewOrder(orderId: number): void;
  initialShiftId: number | null;
  onShiftSelectChange(shiftId: number | null): void;
  onNavigateToTerminals(): void;
}

export function CashManagementView({
  supabase: client,
  businessId,
  userId,
  operatorId,
  onViewOrder,
  initialShiftId,
  onShiftSelectChange,
  onNavigateToTerminals,
}: CashManagementViewProps) {
  const branches = useBranchesWithShops(client, businessId).data ?? [];
  const [chosenBranchId, setChosenBranchId] = useState<number | null>(null);
  // Until the operator chooses, the first branch is the one shown.
  const selectedBranchId = chosenBranchId ?? branches[0]?.id ?? null;

  const branchChoice = { onBranchChange: setChosenBranchId, branches };
  return (
    <div className="grid gap-6 p-4">
      <div>
        <h1 className="text-2xl font-bold">Cajas y Turnos</h1>
        <p className="text-muted-foreground">
          Administra los turnos de caja y los movimientos manuales de dinero.
        </p>
      </div>
      {/* The lists are of one branch: nothing is asked for before one is chosen. */}
      {selectedBranchId !== null && (
        <Tabs defaultValue="shifts">
          <TabsList>
            <TabsTrigger value="shifts">Turnos de Caja</TabsTrigger>
            <TabsTrigger value="movements">Movimientos Manuales</TabsTrigger>
          </TabsList>
          <TabsContent value="shifts">
            <ShiftsTab
              supabase={client}
              businessId={businessId}
              {...branchChoice}
              selectedBranchId={selectedBranchId}
              onViewOrder={onViewOrder}
              initialShiftId={initialShiftId}
              onShiftSelectChange={onShiftSelectChange}
              onNavigateToTerminals={onNavigateToTerminals}
            />
          </TabsContent>
          <TabsContent value="movements">
            <MovementsTab
              supabase={client}
              businessId={businessId}
              userId={userId}
              operatorId={operatorId}
              {...branchChoice}
              selectedBranchId={selectedBranchId}
            />
          </TabsContent>
        </Tabs>
      )}
    </div>
  );
}
