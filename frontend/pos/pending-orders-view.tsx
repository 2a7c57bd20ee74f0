// The paused orders, newest first, each ready to be resumed or thrown away.
import { ImageOff, Trash2 } from "lucide-react";
import { Button } from "@/ui/button";
import type { PendingOrder } from "./cart/types";

const timeFormat = new Intl.DateTimeFormat("es-AR", { hour: "2-digit", minute: "2-digit" });

export function PendingOrdersView({
  orders,
  onResume,
  onDelete,
}: {
  orders: PendingOrder[];
  onResume: (order: PendingOrder) => void;
  onDelete: (id: string) => void;
}) {
  return (
    <div className="min-h-0 flex-1 overflow-y-auto p-4">
      <h2 className="mb-4 text-xl font-bold">Órdenes en Espera</h2>
      {orders.length === 0 ? (
        <p className="text-muted-foreground">No hay órdenes pausadas.</p>
      ) : (
        <ul className="grid gap-3">
          {orders.map((order) => {
            const lines = Object.values(order.cart);
            const count = lines.reduce((sum, line) => sum + line.quantity, 0);
            return (
              <li key={order.id} className="flex items-center gap-3 rounded-lg border p-3">
                <div className="flex gap-1">
                  {lines
                    .slice(0, 4)
                    .map((line) =>
                      line.item.image_url ? (
                        <img
                          key={line.cartKey}
                          src={line.item.image_url}
                          alt={line.item.name}
                          className="size-10 rounded object-cover"
                        />
                      ) : (
                        <ImageOff key={line.cartKey} className="size-10 text-muted-foreground" />
                      ),
                    )}
                </div>
                <div className="min-w-0 flex-1">
                  <p className="font-bold">{order.clientName}</p>
                  <p className="text-sm text-muted-foreground">
                    {`${String(count)} artículos • Hora: ${timeFormat.format(new Date(order.timestamp))}`}
                  </p>
                </div>
                <Button
                  size="icon"
                  variant="ghost"
                  aria-label="Eliminar orden en espera"
                  onClick={() => onDelete(order.id)}
                >
                  <Trash2 className="text-red-600" />
                </Button>
                <Button onClick={() => onResume(order)}>Retomar</Button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
