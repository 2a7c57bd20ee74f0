// The price of an item sold at a price typed at the counter, for a new line or an edited one.
import { useState } from "react";
import { centsToMoneyInput, parseMoneyInput } from "@/data/domain";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogTitle } from "@/ui/dialog";
import { MoneyInput } from "@/ui/money-input";
import type { CartItem } from "../cart/types";
import { ProductPicture } from "../product-picture";
import type { OpenPriceModal } from "../use-pos-checkout";

export interface OpenPriceDialogProps {
  modal: OpenPriceModal | null;
  onClose: () => void;
  onConfirm: (item: CartItem, priceCents: number, isEditing: boolean, cartKey?: string) => void;
}

function startingText(modal: OpenPriceModal | null): string {
  if (!modal) return "";
  if (modal.isEditing && modal.currentPrice !== undefined) {
    return centsToMoneyInput(modal.currentPrice);
  }
  return modal.item.price > 0 ? centsToMoneyInput(modal.item.price) : "";
}

export function OpenPriceDialog({ modal, onClose, onConfirm }: OpenPriceDialogProps) {
  const [text, setText] = useState("");
  const [shown, setShown] = useState<OpenPriceModal | null>(null);
  if (modal !== shown) {
    setShown(modal);
    setText(startingText(modal));
  }
  // A third decimal is rounded to the cent ("1234.567" is 123457 cents), not refused.
  const parsed = parseMoneyInput(text, { roundsToCents: true });
  const price = parsed.ok ? parsed.cents : null;

  const submit = () => {
    if (!modal || price === null) return;
    onConfirm(modal.item, price, modal.isEditing, modal.cartKey);
  };

  return (
    <Dialog open={modal !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="max-w-sm">
        {modal && <ProductPicture item={modal.item} className="mx-auto size-24" />}
        <DialogTitle className="text-center">
          {modal?.isEditing ? "Editar Precio" : "Ingresar Precio"}
        </DialogTitle>
        <DialogDescription className="line-clamp-3 text-center" title={modal?.item.name}>
          {modal?.item.name}
        </DialogDescription>
        <form
          onSubmit={(event) => {
            event.preventDefault();
            submit();
          }}
          className="grid gap-4"
        >
          <MoneyInput
            aria-label="Precio"
            autoFocus
            withPesoSign
            placeholder="0.00"
            className="h-12 text-2xl"
            value={text}
            onValueChange={setText}
            error={parsed.ok ? null : parsed.error}
          />
          <DialogFooter>
            <Button type="button" variant="outline" onClick={onClose}>
              Cancelar
            </Button>
            <Button type="submit" disabled={price === null}>
              {modal?.isEditing ? "Guardar" : "Agregar al pedido"}
            </Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
