// A line's detail: its options, a combo's contents and the note for the kitchen and receipt.
import { useState, type ReactNode } from "react";
import { formatCurrency } from "@/data/domain";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogTitle,
  DialogTrigger,
} from "@/ui/dialog";
import { Textarea } from "@/ui/textarea";
import type { CartLine } from "../cart/types";
import { ProductPicture } from "../product-picture";

export function CartLineDetailDialog({
  line,
  trigger,
  onUpdateNote,
}: {
  line: CartLine;
  trigger: ReactNode;
  onUpdateNote: (cartKey: string, note: string) => void;
}) {
  const [open, setOpen] = useState(false);
  const [note, setNote] = useState("");
  const components = line.item.combo_components ?? [];
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (next) setNote(line.note ?? "");
        setOpen(next);
      }}
    >
      <DialogTrigger asChild>{trigger}</DialogTrigger>
      <DialogContent className="max-w-md">
        <ProductPicture item={line.item} className="mx-auto size-32" />
        <DialogTitle>{line.item.name}</DialogTitle>
        <DialogDescription asChild>
          <div className="grid gap-2">
            <p className="text-lg font-semibold text-foreground">
              {formatCurrency(line.unitPrice)}
            </p>
            {line.item.description && <p>{line.item.description}</p>}
          </div>
        </DialogDescription>
        {line.selectedModifiers.length > 0 && (
          <div>
            <p className="font-semibold">Modificadores elegidos:</p>
            <ul className="text-sm">
              {line.selectedModifiers.map((modifier) => (
                <li key={`${String(modifier.optionId)}-${String(modifier.slotIndex)}`}>
                  {`${modifier.groupName}: ${modifier.optionName}`}
                </li>
              ))}
            </ul>
          </div>
        )}
        {components.length > 0 && (
          <div>
            <p className="font-semibold">Este combo incluye:</p>
            <ul className="text-sm">
              {components.map((component) => (
                <li key={component.name}>{`${String(component.quantity)}x ${component.name}`}</li>
              ))}
            </ul>
          </div>
        )}
        <label className="grid gap-1">
          <span className="font-semibold">Nota para el pedido</span>
          <Textarea
            placeholder="..."
            value={note}
            onChange={(event) => setNote(event.target.value)}
          />
        </label>
        <DialogFooter>
          <Button variant="outline" onClick={() => setOpen(false)}>
            Cancelar
          </Button>
          <Button
            onClick={() => {
              onUpdateNote(line.cartKey, note.trim());
              setOpen(false);
            }}
          >
            Guardar
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
