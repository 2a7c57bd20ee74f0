// Selling a scanned code the shop does not have: the operator names it and prices it, and the
// checkout later asks the backend to create it.
import { useState } from "react";
import { toast } from "@/ui/toast";
import { parseMoneyInput } from "@/data/domain";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogTitle } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { MoneyInput } from "@/ui/money-input";
import type { CartItem } from "../cart/types";
import type { QuickAddModal } from "../use-pos-checkout";

export interface QuickAddDialogProps {
  pending: QuickAddModal | null;
  onOpenChange: (open: boolean) => void;
  onAdd: (item: CartItem) => void;
}

function initialPrice(price: number | undefined): string {
  return price ? String(Math.round(price / 100)) : "";
}

// The item a quick add puts in the cart: found in a global catalog it keeps that catalog's
// ids; otherwise its id is made up (negative, so it is never a catalog id).
export function quickAddItem(pending: QuickAddModal, name: string, priceCents: number): CartItem {
  const found = pending.globalId !== undefined;
  return {
    id: found ? (pending.globalId ?? 0) : -Date.now(),
    name,
    price: priceCents,
    barcode: pending.barcode,
    cost_price: 0,
    base_unit: pending.baseUnit ?? "UNIT",
    is_global: found,
    is_new_local: true,
    global_item_id: found ? (pending.globalItemId ?? pending.globalId ?? null) : null,
    category: { id: -1, name: "Sin Categorizar" },
    kind: null,
    variant_groups: [],
  };
}

export function QuickAddDialog({ pending, onOpenChange, onAdd }: QuickAddDialogProps) {
  const [name, setName] = useState("");
  const [price, setPrice] = useState("");
  const [shown, setShown] = useState<QuickAddModal | null>(null);
  if (pending !== shown) {
    setShown(pending);
    setName(pending?.name ?? "");
    setPrice(initialPrice(pending?.price));
  }
  const parsed = parseMoneyInput(price, { wholePesos: true });

  const close = () => {
    setName("");
    setPrice("");
    onOpenChange(false);
  };

  const submit = () => {
    if (!pending) return;
    const trimmed = name.trim();
    if (trimmed === "") {
      toast.error("El nombre es obligatorio");
      return;
    }
    if (!parsed.ok || parsed.cents === null || parsed.cents <= 0) {
      toast.error("El precio debe ser un número entero mayor a 0");
      return;
    }
    onAdd(quickAddItem(pending, trimmed, parsed.cents));
    toast.success(
      `${pending.globalId !== undefined ? "Agregado (Global): " : "Agregado (Nuevo Local): "}${trimmed}`,
    );
    close();
  };

  return (
    <Dialog open={pending !== null} onOpenChange={(open) => !open && close()}>
      <DialogContent className="overflow-hidden border-t-4 border-t-blue-600">
        <DialogTitle>Agregar Producto Rápido</DialogTitle>
        <div className="rounded-md bg-blue-50 p-3 text-sm">
          <DialogDescription className="font-semibold text-blue-900">
            {pending?.name ? "Código global encontrado" : "Código escaneado no encontrado"}
          </DialogDescription>
          <p className="font-mono">{pending?.barcode}</p>
        </div>
        <form
          className="grid gap-3"
          onSubmit={(event) => {
            event.preventDefault();
            submit();
          }}
        >
          <div className="grid gap-1">
            <Label htmlFor="quick-add-name">Nombre del artículo *</Label>
            <Input
              id="quick-add-name"
              autoFocus
              placeholder="Ej: Galletitas Oreo 117g"
              value={name}
              onChange={(event) => setName(event.target.value)}
            />
          </div>
          <div className="grid gap-1">
            <Label htmlFor="quick-add-price">Precio de venta *</Label>
            <MoneyInput
              id="quick-add-price"
              withPesoSign
              placeholder="0"
              value={price}
              onValueChange={setPrice}
              error={parsed.ok ? null : parsed.error}
            />
          </div>
          <DialogFooter>
            <Button type="button" variant="outline" onClick={close}>
              Cancelar
            </Button>
            <Button type="submit">Agregar al carrito</Button>
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}
