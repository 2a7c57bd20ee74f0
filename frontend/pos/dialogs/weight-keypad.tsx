// The quantity of an item sold by weight, volume or length, for a new line or an edited one.
import { Delete } from "lucide-react";
import { useState } from "react";
import { calculateLineTotal, formatCurrency } from "@/data/domain";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogTitle } from "@/ui/dialog";
import type { CartItem } from "../cart/types";
import { entryQuantity, keypadUnits, pressKey } from "./keypad";

const KEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "00", "0"];

export interface WeightKeypadProps {
  open: boolean;
  onClose: () => void;
  item: CartItem | null;
  onConfirm: (quantity: number) => void;
}

export function WeightKeypad({ open, onClose, item, onConfirm }: WeightKeypadProps) {
  const [entry, setEntry] = useState("");
  const [wasOpen, setWasOpen] = useState(open);
  if (open !== wasOpen) {
    setWasOpen(open);
    setEntry("");
  }
  const units = keypadUnits(item?.base_unit);
  const quantity = entryQuantity(entry);

  const close = () => {
    setEntry("");
    onClose();
  };

  return (
    <Dialog open={open} onOpenChange={(next) => !next && close()}>
      <DialogContent className="max-w-sm">
        <DialogTitle>{item?.name}</DialogTitle>
        <DialogDescription>
          {`${formatCurrency(item?.price ?? 0)} / ${units.large}`}
        </DialogDescription>
        <div className="rounded-lg bg-muted p-4 text-right">
          <p className="text-4xl font-bold tabular-nums" data-testid="weight-display">
            {entry || "0"} <span className="text-xl">{units.small}</span>
          </p>
          <p className="text-muted-foreground">
            {formatCurrency(calculateLineTotal(item?.price ?? 0, quantity, item?.base_unit))}
          </p>
        </div>
        <div className="grid grid-cols-4 gap-2">
          {units.presets.map((preset) => (
            <Button
              key={preset.label}
              variant="secondary"
              onClick={() => setEntry(String(preset.quantity))}
            >
              {preset.label}
            </Button>
          ))}
        </div>
        <div className="grid grid-cols-3 gap-2">
          {KEYS.map((key) => (
            <Button
              key={key}
              variant="outline"
              className="h-12 text-lg"
              onClick={() => setEntry((current) => pressKey(current, key))}
            >
              {key}
            </Button>
          ))}
          <Button
            variant="outline"
            className="h-12"
            aria-label="Borrar"
            onClick={() => setEntry((current) => current.slice(0, -1))}
          >
            <Delete />
          </Button>
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={close}>
            Cancelar
          </Button>
          <Button
            disabled={quantity === 0}
            onClick={() => {
              setEntry("");
              onConfirm(quantity);
            }}
          >
            Agregar
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
