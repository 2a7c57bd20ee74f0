// The detail panel's actions that move an order on: confirm it, mark it ready, complete it,
// or cancel it. Finished orders have none.
import { toast } from "sonner";
import type { BackendClient } from "@/data/client";
import { Status } from "@/data/domain";
import {
  useCancelOrder,
  useCompletePosOrder,
  useDispatchOrder,
  useStartOrder,
} from "@/data/orders/hooks";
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
  if (FINISHED.includes(status)) return null;
  const busy = start.isPending || dispatch.isPending || cancel.isPending || complete.isPending;

  const run = async (action: () => Promise<unknown>, done: string) => {
    try {
      await action();
      toast.success(done);
    } catch (failure) {
      toast.error(`Error: ${failure instanceof Error ? failure.message : String(failure)}`);
    }
  };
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
      {status === Status.READY && balanceDue <= 0 && (
        // An order still owing is completed through the manual-payments dialog, which the
        // point of sale provides; a settled one completes at once with no payments.
        <Button
          className="flex-1"
          disabled={busy}
          onClick={() =>
            void run(
              () =>
                complete.mutateAsync({
                  orderId,
                  businessId,
                  shiftId: shiftId ?? null,
                  payments: [],
                }),
              "Orden cobrada y completada con éxito.",
            )
          }
        >
          Completar Orden
        </Button>
      )}
    </div>
  );
}
