// The detail panel's print buttons: the customer receipt (not for a cancelled order) and the
// kitchen ticket (not for a completed or cancelled one). A comanda never printed goes out at
// once; one already (partly) printed asks first what to send.
import { ClipboardList, LoaderCircle, Receipt } from "lucide-react";
import { useState } from "react";
import type { BackendClient } from "@/data/client";
import { PrintJobType, Status } from "@/data/domain";
import type { OrderDetail } from "@/data/orders/types";
import { Button } from "@/ui/button";
import { WriteInDoubtNotice } from "@/ui/write-in-doubt-notice";
import { comandaState, KitchenTicketPrintDialog } from "./kitchen-ticket-print-dialog";
import { useOrderReprint, type PrintOrderDirect } from "./order-reprint";

interface OrderReprintButtonsProps {
  client: BackendClient;
  order: OrderDetail;
  onPrintDirect?: PrintOrderDirect;
}

export function OrderReprintButtons({ client, order, onPrintDirect }: OrderReprintButtonsProps) {
  const { print, isPrinting, inDoubt, saidQueued, sendAgain } = useOrderReprint(
    client,
    order,
    onPrintDirect,
  );
  const [isDialogOpen, setIsDialogOpen] = useState(false);
  const status = order.status.name;
  if (status === Status.CANCELLED) return null;

  const icon = (Icon: typeof Receipt) =>
    isPrinting ? <LoaderCircle className="size-4 animate-spin" /> : <Icon className="size-4" />;
  const printComanda = () => {
    if (comandaState(order) === "UNPRINTED")
      void print(PrintJobType.COMANDA, { is_reprint: false });
    else setIsDialogOpen(true);
  };

  return (
    <div className="grid gap-2">
      <div className="flex gap-2">
        <Button
          variant="outline"
          className="flex-1"
          disabled={isPrinting}
          onClick={() => void print(PrintJobType.CUSTOMER_RECEIPT)}
        >
          {icon(Receipt)}
          Imprimir Ticket
        </Button>
        {status !== Status.COMPLETED && (
          <>
            <Button
              variant="outline"
              className="flex-1"
              disabled={isPrinting}
              onClick={printComanda}
            >
              {icon(ClipboardList)}
              Imprimir Comanda
            </Button>
            <KitchenTicketPrintDialog
              open={isDialogOpen}
              onOpenChange={setIsDialogOpen}
              order={order}
              onConfirm={(choice) => void print(PrintJobType.COMANDA, choice)}
            />
          </>
        )}
      </div>
      {inDoubt && (
        <WriteInDoubtNotice
          message={inDoubt.message}
          disabled={isPrinting}
          onRecorded={saidQueued}
          onSendAgain={sendAgain}
        />
      )}
    </div>
  );
}
