// The detail panel's actions that move an order on: confirm it, mark it ready, complete it,
// or cancel it. Finished orders have none.
import { useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { getErrorMessage, Status } from "@/data/domain";
import {
  useCancelOrder,
  useCompletePosOrder,
  useDispatchOrder,
  useStartOrder,
} from "@/data/orders/hooks";
import type { CompleteOrderParams } from "@/data/orders/types";
import { ManualPaymentsDialog } from "@/pos";
import { Button } from "@/ui/button";

interface OrderStatusActionsProps {
  client: BackendClient;
  orderId: number;
  businessId: number;
  status: string;
  balanceDue: number;
  operatorId?: number | null;
  shiftId?: number | null;
}

const FINISHED: string[] = [Status.COMPLETED, Status.CANCELLED];

export function OrderStatusActions({
  client,
  orderId,
  businessId,
  status,
  balanceDue,
  operatorId,
  shiftId,
}: OrderStatusActionsProps) {
  const start = useStartOrder(client);
  const dispatch = useDispatchOrder(client);
  const cancel = useCancelOrder(client);
  const complete = useCompletePosOrder(client);
  const [paying, setPaying] = useState(false);
  if (FINISHED.includes(status)) return null;
  const busy = start.isPending || dispatch.isPending || cancel.isPending || complete.isPending;

  const run = async (action: () => Promise<unknown>, done: string): Promise<boolean> => {
    try {
      await action();
      toast.success(done);
      return true;
    } catch (failure) {
      toast.error(`Error: ${getErrorMessage(failure)}`);
      return false;
    }
  };
  const completeOrder = (payments: CompleteOrderParams["payments"]) =>
    run(
      () => complete.mutateAsync({ orderId, businessId, shiftId: shiftId ?? null, payments }),
      "Orden cobrada y completada con éxito.",
    );
  const cancelOrder = () => {
    if (
      !window.confirm("¿Estás seguro de cancelar esta orden? Esta acción no se puede deshacer.")
    ) {
      return;
    }
    void run(() => cancel.mutateAsync({ orderId, businessId, operatorId }), "Orden cancelada.");
  };

  return (
    <div className="flex gap-2">
      <Button variant="destructive" className="flex-1" disabled={busy} onClick={cancelOrder}>
        Cancelar
      </Button>
      {status === Status.PENDING && (
        <Button
          className="flex-1"
          disabled={busy}
          onClick={() =>
            void run(
              () => start.mutateAsync({ orderId, businessId }),
              "Orden confirmada y enviada a preparación.",
            )
          }
        >
          Confirmar Pedido
        </Button>
      )}
      {status === Status.CONFIRMED && (
        <Button
          className="flex-1"
          disabled={busy}
          onClick={() =>
            void run(
              () => dispatch.mutateAsync({ orderId, businessId }),
              "Orden marcada como lista.",
            )
          }
        >
          Pedido Listo / Despachar
        </Button>
      )}
      {status === Status.READY && (
        // A settled order completes at once with no payments; one still owing collects its
        // balance first.
        <Button
          className="flex-1"
          disabled={busy}
          onClick={() => (balanceDue > 0 ? setPaying(true) : void completeOrder([]))}
        >
          Completar Orden
        </Button>
      )}
      <ManualPaymentsDialog
        open={paying}
        onOpenChange={setPaying}
        supabase={client}
        totalAmount={balanceDue}
        isSubmitting={busy}
        onSubmit={async (payments) => {
          if (await completeOrder(payments)) setPaying(false);
        }}
      />
    </div>
  );
}
