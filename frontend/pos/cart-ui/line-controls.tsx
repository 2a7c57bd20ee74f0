// The controls of a cart line, shared by the panel's rows and the cart view's cards.
import { Minus, Pencil, Plus, Trash2 } from "lucide-react";
import { getUnitAbbreviation } from "@/data/domain";
import { Button } from "@/ui/button";
import { isWeighed } from "../cart/pricing";
import type { CartLine } from "../cart/types";

export interface LineActions {
  onIncrement: (cartKey: string) => void;
  onDecrement: (cartKey: string) => void;
  onRemove: (cartKey: string) => void;
  onEditWeight: (line: CartLine) => void;
  onEditOpenPrice: (line: CartLine) => void;
  onUpdateNote: (cartKey: string, note: string) => void;
}

export function LineControls({
  line,
  actions,
  trashAtOne = false,
}: {
  line: CartLine;
  actions: LineActions;
  // The cart view's cards show a trash can instead of the minus at quantity 1.
  trashAtOne?: boolean;
}) {
  const remove = (
    <Button
      size="icon"
      variant="ghost"
      aria-label="Quitar"
      onClick={() => actions.onRemove(line.cartKey)}
    >
      <Trash2 className="text-red-600" />
    </Button>
  );
  if (line.item.allow_open_price) {
    return (
      <div className="flex items-center gap-1">
        {remove}
        <Button size="sm" variant="outline" onClick={() => actions.onEditOpenPrice(line)}>
          Editar
        </Button>
      </div>
    );
  }
  if (isWeighed(line.item)) {
    return (
      <div className="flex items-center gap-1">
        {remove}
        <span className="text-sm tabular-nums">
          {`${String(line.quantity)} ${getUnitAbbreviation(line.item.base_unit)}`}
        </span>
        <Button
          size="icon"
          variant="outline"
          aria-label="Editar cantidad"
          onClick={() => actions.onEditWeight(line)}
        >
          <Pencil />
        </Button>
      </div>
    );
  }
  return (
    <div className="flex items-center gap-1">
      {trashAtOne && line.quantity <= 1 ? (
        remove
      ) : (
        <Button
          size="icon"
          variant="outline"
          aria-label="Restar"
          onClick={() => actions.onDecrement(line.cartKey)}
        >
          <Minus />
        </Button>
      )}
      <span className="w-8 text-center tabular-nums" data-testid="line-quantity">
        {line.quantity}
      </span>
      <Button
        size="icon"
        variant="outline"
        aria-label="Sumar"
        onClick={() => actions.onIncrement(line.cartKey)}
      >
        <Plus />
      </Button>
    </div>
  );
}
