// The lines an order being added to already has; they are shown, never changed here.
import { formatCurrency } from "@/data/domain";
import { isSaleLine } from "@/data/orders/types";
import { modifierText } from "@/printing";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "@/ui/dialog";
import type { EditedOrder } from "../cart/types";

export function PreviousItemsDialog({
  open,
  onClose,
  order,
}: {
  open: boolean;
  onClose: () => void;
  order: EditedOrder | null;
}) {
  if (!order) return null;
  const items = order.items ?? [];
  const topLevel = items.filter(isSaleLine);
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="max-h-[85vh] overflow-y-auto">
        <DialogTitle>Artículos previos de la orden</DialogTitle>
        <DialogDescription className="sr-only">Artículos ya cargados en la orden</DialogDescription>
        {topLevel.length === 0 ? (
          <p className="text-muted-foreground">No hay artículos previos</p>
        ) : (
          <ul className="grid gap-3">
            {topLevel.map((item) => {
              const quantity = item.quantity || 1;
              const children = items.filter((child) => child.parent_item_id === item.id);
              return (
                <li key={item.id} className="border-b pb-2">
                  <div className="flex justify-between gap-2">
                    <span>{`${String(quantity)}x ${item.name_at_order}`}</span>
                    <span>{formatCurrency(item.amount)}</span>
                  </div>
                  {item.note && <p className="text-sm italic">{`Nota: ${item.note}`}</p>}
                  {(item.modifiers ?? []).map((modifier, index) => {
                    const text = modifierText(modifier.group_name, modifier.option_name);
                    // A choice with neither a group nor an option name says nothing.
                    if (text === "") return null;
                    return (
                      <p key={index} className="text-sm text-muted-foreground">
                        {`+ ${text}`}
                        {modifier.price_delta !== null &&
                          modifier.price_delta > 0 &&
                          ` ${formatCurrency(modifier.price_delta)}`}
                      </p>
                    );
                  })}
                  {children.length > 0 && (
                    <div className="text-sm">
                      <p>Incluye:</p>
                      {children.map((child) => (
                        <p
                          key={child.id}
                        >{`- ${String(child.quantity)}x ${child.name_at_order}`}</p>
                      ))}
                    </div>
                  )}
                </li>
              );
            })}
          </ul>
        )}
      </DialogContent>
    </Dialog>
  );
}
