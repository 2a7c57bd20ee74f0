// The two looks before charging: products that will be registered on charging (with their
// price editable), and products charged at their base price for want of a list price.
import { useState } from "react";
import { formatPesos, getUnitAbbreviation, parseMoneyInput } from "@/data/domain";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogTitle } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { scanReadsFields } from "@/ui/use-barcode-scanner";
import type { Cart, CartLine } from "../cart/types";
import { withGhostPrice } from "./confirmations";

interface ConfirmationProps {
  lines: CartLine[] | null;
  onClose: () => void;
  isSubmitting: boolean;
  onConfirm: () => void;
}

function Footer({
  onClose,
  isSubmitting,
  onConfirm,
  busyText,
}: Omit<ConfirmationProps, "lines"> & { busyText: string }) {
  return (
    <DialogFooter>
      <Button variant="outline" disabled={isSubmitting} onClick={onClose}>
        Cancelar
      </Button>
      <Button disabled={isSubmitting} onClick={onConfirm}>
        {isSubmitting ? busyText : "Confirmar y Cobrar"}
      </Button>
    </DialogFooter>
  );
}

const BLOCKED_KEYS = new Set(["e", "E", "+", "-", ".", ","]);

function GhostPriceField({
  line,
  setCart,
}: {
  line: CartLine;
  setCart: (update: (cart: Cart) => Cart) => void;
}) {
  const [text, setText] = useState(() => String(Math.round(line.unitPrice / 100)));
  return (
    <label className="flex items-center gap-1 text-sm">
      Precio Unitario: $
      <Input
        className="w-28"
        inputMode="numeric"
        aria-label={`Precio de ${line.item.name}`}
        value={text}
        onKeyDown={(event) => BLOCKED_KEYS.has(event.key) && event.preventDefault()}
        onChange={(event) => {
          const digits = event.target.value.replace(/\D/g, "");
          setText(digits);
          const price = parseMoneyInput(digits, { wholePesos: true });
          if (price.ok && price.cents !== null) {
            const cents = price.cents;
            setCart((cart) => withGhostPrice(cart, line.cartKey, cents));
          }
        }}
      />
    </label>
  );
}

export function GhostItemsDialog({
  setCart,
  ...props
}: ConfirmationProps & { setCart: (update: (cart: Cart) => Cart) => void }) {
  return (
    <Dialog open={props.lines !== null} onOpenChange={(open) => !open && props.onClose()}>
      <DialogContent {...scanReadsFields}>
        <DialogTitle>Confirmación de productos a registrar</DialogTitle>
        <DialogDescription>
          Los siguientes productos no existen en tu catálogo local. Se guardarán de forma permanente
          al confirmar y cobrar.
        </DialogDescription>
        <ul className="grid gap-2">
          {(props.lines ?? []).map((line) => (
            <li key={line.cartKey} className="grid gap-1 rounded-md border p-2">
              <strong>{line.item.name}</strong>
              <span className="text-sm">Código: {line.item.barcode ?? "Sin código"}</span>
              <span className="text-sm">Cantidad: {line.quantity}</span>
              <GhostPriceField line={line} setCart={setCart} />
            </li>
          ))}
        </ul>
        <Footer {...props} busyText="Registrando y cobrando..." />
      </DialogContent>
    </Dialog>
  );
}

export function MissingPriceListDialog({
  listName,
  ...props
}: ConfirmationProps & { listName: string }) {
  return (
    <Dialog open={props.lines !== null} onOpenChange={(open) => !open && props.onClose()}>
      <DialogContent>
        <DialogTitle>Ítems sin precio alternativo</DialogTitle>
        <DialogDescription>
          {`Los siguientes productos no tienen un precio alternativo definido en la lista de precios "${listName}". Se cobrarán utilizando su precio base por defecto.`}
        </DialogDescription>
        <ul className="grid gap-2">
          {(props.lines ?? []).map((line) => {
            const unit = line.item.base_unit ?? "UNIT";
            return (
              <li key={line.cartKey} className="flex justify-between rounded-md border p-2">
                <span>
                  <strong>{line.item.name}</strong>
                  <span className="block text-sm">
                    {`${String(line.quantity)} ${unit === "UNIT" ? "un." : getUnitAbbreviation(unit)}`}
                  </span>
                </span>
                <span className="text-right text-sm">
                  Precio Base
                  <span className="block font-semibold">{formatPesos(line.unitPrice)}</span>
                </span>
              </li>
            );
          })}
        </ul>
        <Footer {...props} busyText="Registrando y cobrando..." />
      </DialogContent>
    </Dialog>
  );
}
