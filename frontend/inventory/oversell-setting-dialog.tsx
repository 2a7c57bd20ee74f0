import { useState } from "react";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { mergeClassNames } from "@/ui/merge-class-names";

export interface OversellSettingDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  currentAllowNegativeStock: boolean;
  onConfirm: (allowNegativeStock: boolean) => void;
  isSaving: boolean;
  itemName: string;
}

const CHOICES = [
  {
    value: true,
    title: "Permitir ventas sin stock",
    text: "Si se activa, la caja podrá seguir vendiendo este producto aunque el inventario llegue a cero (el stock quedará en negativo).",
  },
  {
    value: false,
    title: "Bloquear venta al agotar stock",
    text: "Evita que los cajeros vendan este producto si el sistema indica que hay 0 unidades.",
  },
];

export function OversellSettingDialog({
  open,
  onOpenChange,
  ...choiceProps
}: OversellSettingDialogProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="sm:max-w-[500px]">
        {/* The content mounts at each opening, so the choice starts at the row's value. */}
        <OversellChoice onCancel={() => onOpenChange(false)} {...choiceProps} />
      </DialogContent>
    </Dialog>
  );
}

function OversellChoice({
  currentAllowNegativeStock,
  onConfirm,
  isSaving,
  itemName,
  onCancel,
}: Omit<OversellSettingDialogProps, "open" | "onOpenChange"> & { onCancel: () => void }) {
  const [choice, setChoice] = useState(currentAllowNegativeStock);

  return (
    <>
      <DialogHeader>
        <DialogTitle>Gestión de Venta: {itemName}</DialogTitle>
        <DialogDescription>
          Configura cómo debe comportarse la caja cuando el stock de este producto llegue a cero.
        </DialogDescription>
      </DialogHeader>
      <div role="radiogroup" className="grid gap-3">
        {CHOICES.map((option) => (
          <div
            key={option.title}
            role="radio"
            aria-checked={choice === option.value}
            tabIndex={0}
            onClick={() => setChoice(option.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter" || event.key === " ") {
                event.preventDefault();
                setChoice(option.value);
              }
            }}
            className={mergeClassNames(
              "cursor-pointer rounded-lg border p-4 outline-none focus-visible:ring-2 focus-visible:ring-ring",
              choice === option.value && "border-primary ring-1 ring-primary",
            )}
          >
            <p className="font-medium">{option.title}</p>
            <p className="text-sm text-muted-foreground">{option.text}</p>
          </div>
        ))}
      </div>
      <DialogFooter>
        <Button variant="outline" onClick={onCancel}>
          Cerrar
        </Button>
        <Button
          disabled={isSaving || choice === currentAllowNegativeStock}
          onClick={() => onConfirm(choice)}
        >
          {isSaving ? "Guardando..." : "Guardar Cambios"}
        </Button>
      </DialogFooter>
    </>
  );
}
