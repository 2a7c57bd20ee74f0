// The detail panel's actions that move an order on: confirm it, mark it ready, complete it,
// or cancel it. Finished orders have none. A completion whose outcome is unknown is told where
// it was made, in the payments dialog or under the buttons, with the cashier's two ways forward.
import { useQueryClient } from "@tanstack/react-query";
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
import { orderKeys } from "@/data/orders/keys";
import type { CompleteOrderParams } from "@/data/orders/types";
import { useWriteInDoubt } from "@/data/use-write-in-doubt";
import { ManualPaymentsDialog } from "@/pos";
import { Button } from "@/ui/button";
import { WriteInDoubtNotice } from "@/ui/write-in-doubt-notice";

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

const COMPLETED_MESSAGE = "Orden cobrada y completada con éxito.";

type Payments = CompleteOrderParams["payments"];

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
  const queryClient = useQueryClient();
  const [paying, setPaying] = useState(false);
  // A completion whose outcome neither its answer nor its look-up told, kept with its payments.
  const completion = useWriteInDoubt<Payments>();
  if (FINISHED.includes(status)) return null;
  const busy = start.isPending || dispatch.isPending || cancel.isPending || completion.busy;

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
  // Sent again while in doubt, the completion looks for the earlier send before anything goes.
  const finishCompletion = (payments: Payments) =>
    completion.submit(async () => {
      try {
        await complete.mutateAsync({ orderId, businessId, shiftId: shiftId ?? null, payments });
      } catch (failure) {
        if (!completion.holdDoubt(failure, payments)) {
          toast.error(`Error: ${getErrorMessage(failure)}`);
        }
        return;
      }
      completion.clearDoubt();
      toast.success(COMPLETED_MESSAGE);
      setPaying(false);
    });
  // The cashier's word: recorded, so the order is read again as it stands; or not, and the same
  // completion goes out again.
  const saidRecorded = () => {
    completion.decide("recorded");
    setPaying(false);
    toast.info("Cobro dado por registrado según tu confirmación.");
    void queryClient.invalidateQueries({ queryKey: orderKeys.all });
  };
  const sendAgain = () => {
    const payments = completion.doubt?.context;
    completion.decide("not-recorded");
    if (payments) void finishCompletion(payments);
  };
  const notice = completion.doubt && (
    <WriteInDoubtNotice
      message={completion.doubt.message}
      disabled={busy}
      onRecorded={saidRecorded}
      onSendAgain={sendAgain}
    />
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
    <div className="grid gap-2">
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
            onClick={() => (balanceDue > 0 ? setPaying(true) : void finishCompletion([]))}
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
          notice={notice}
          onSubmit={finishCompletion}
        />
      </div>
      {!paying && notice}
    </div>
  );
}
