// "Movimiento de Stock": goods received or thrown away at this terminal's branch, recorded
// from the sales screen: pick the item, then say how much came in or went to waste.
import { X } from "lucide-react";
import { useState, type FormEvent } from "react";
import { toast } from "@/ui/toast";
import { supabase } from "@/data/client";
import {
  getQuantityUnitLabel,
  OperatorRole,
  parseTypedNumber,
  StockMovementType,
} from "@/data/domain";
import { useBranchStock, useCreateStockMovement } from "@/data/inventory/hooks";
import type { BranchStockRow, StockMovementInput } from "@/data/inventory/types";
import { useOperator } from "@/data/operator/hooks";
import { useOperatorStore } from "@/data/stores/operator-store";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { UNANSWERED_MESSAGE, useWriteInDoubt } from "@/data/use-write-in-doubt";
import { Button } from "@/ui/button";
import { WriteInDoubtNotice, WriteUnansweredStatus } from "@/ui/write-in-doubt-notice";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { mergeClassNames } from "@/ui/merge-class-names";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { failureText } from "./failure-text";
import { QuantityInput } from "./stock-fields";
import { NoteField } from "./stock-form-sections";
import { signedQuantity } from "./stock-quantities";

type MovementType = typeof StockMovementType.INBOUND | typeof StockMovementType.WASTE;

const movementNames: Record<MovementType, string> = {
  INBOUND: "Ingreso",
  WASTE: "Desperdicio",
};

// Where the person at the sales screen checks a movement whose outcome is unknown: the
// inventory's history, which only an administrator opens.
export const CHECK_FROM_SALES_ADMIN =
  "Revisá Inventario / Stock → Movimientos y Auditorías antes de repetir.";
export const CHECK_FROM_SALES =
  "Pedile a un administrador que lo revise en Inventario / Stock antes de repetir.";

type Movement = StockMovementInput & { type: MovementType };

export interface StockMovementDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
}

// The branch's items whose name or category holds the text, case ignored.
export function matchingStockRows(rows: readonly BranchStockRow[], text: string) {
  const wanted = text.trim().toLowerCase();
  return rows.filter(
    (row) =>
      row.item.name.toLowerCase().includes(wanted) ||
      (row.item.category?.name.toLowerCase().includes(wanted) ?? false),
  );
}

export function StockMovementDialog({ open, onOpenChange }: StockMovementDialogProps) {
  const branchId = useTerminalStore((state) => state.terminalData?.branchId ?? null);
  const operatorId = useOperatorStore((state) => state.currentOperator?.id ?? null);
  const isAdmin = useOperatorStore((state) => state.currentOperator?.role === OperatorRole.ADMIN);
  const operator = useOperator(supabase, operatorId);
  const stock = useBranchStock(supabase, branchId);
  const createMovement = useCreateStockMovement(
    supabase,
    operator.data?.user_id ?? null,
    operatorId,
  );
  const [search, setSearch] = useState("");
  const [chosen, setChosen] = useState<BranchStockRow | null>(null);
  const [type, setType] = useState<MovementType>(StockMovementType.INBOUND);
  const [quantity, setQuantity] = useState("");
  const [note, setNote] = useState("");
  // A movement whose outcome is unknown is kept with what it sent, to be sent again as it was.
  const write = useWriteInDoubt<Movement>({
    whereToCheck: isAdmin ? CHECK_FROM_SALES_ADMIN : CHECK_FROM_SALES,
  });

  function reset() {
    setSearch("");
    setChosen(null);
    setType(StockMovementType.INBOUND);
    setQuantity("");
    setNote("");
    write.clearDoubt();
  }

  // Recorded: told, and the dialog done, unless the person went on while it was under way.
  function done(movementType: MovementType) {
    toast.success(`${movementNames[movementType]} de stock registrado correctamente.`);
    if (write.isLeft()) return;
    reset();
    onOpenChange(false);
  }

  // Sent, or looked for first when the same movement is in doubt. One whose outcome is unknown
  // keeps the dialog as it is, saying so.
  async function send(movement: Movement) {
    try {
      await createMovement.mutateAsync(movement);
    } catch (failure) {
      console.error("Error al registrar el movimiento de stock:", failure);
      if (!write.holdDoubt(failure, movement)) {
        toast.error(failureText(failure, "Error al registrar el ajuste de stock."));
      }
      return;
    }
    done(movement.type);
  }

  // Held only while the movement is within its time limit: past it, or in doubt, the person may
  // go (the movement stays in doubt, and sending it again looks for it first).
  function changeOpen(next: boolean) {
    if (next) return onOpenChange(true);
    if (!write.canLeave) return;
    write.leave();
    reset();
    onOpenChange(false);
  }

  async function submit() {
    if (branchId === null) {
      toast.error("Error: Sucursal no configurada.");
      return;
    }
    if (!chosen) {
      toast.error("Por favor, selecciona un producto.");
      return;
    }
    const amount = parseTypedNumber(quantity);
    if (amount === null || amount <= 0) {
      toast.error("Ingresá una cantidad mayor a cero.");
      return;
    }
    await send({
      branch_id: branchId,
      type,
      item_id: chosen.item_id,
      quantity: signedQuantity(type, amount),
      note: note.trim() || null,
    });
  }

  function decide(decision: "recorded" | "not-recorded") {
    const movement = write.doubt?.context;
    if (!movement) return;
    write.decide(decision);
    if (decision === "recorded") done(movement.type);
    else void write.submit(() => send(movement));
  }

  let stripe = "bg-muted-foreground/40";
  if (chosen) stripe = type === StockMovementType.INBOUND ? "bg-green-600" : "bg-red-600";

  return (
    <Dialog open={open} onOpenChange={changeOpen}>
      <DialogContent className="overflow-hidden p-0 sm:max-w-md">
        <div className={mergeClassNames("h-2", stripe)} />
        <form
          onSubmit={(event: FormEvent) => {
            event.preventDefault();
            void write.submit(submit);
          }}
          className="grid gap-4 px-6 pb-6"
        >
          <DialogHeader>
            <DialogTitle>Movimiento de Stock</DialogTitle>
            <DialogDescription className="sr-only">
              Ingreso o desperdicio de stock de un producto de la sucursal
            </DialogDescription>
          </DialogHeader>
          {chosen ? (
            <>
              <div className="flex items-center justify-between gap-2 rounded-md border p-3">
                <div className="min-w-0">
                  <p className="text-xs text-muted-foreground">Producto Seleccionado</p>
                  <p className="truncate font-medium">{chosen.item.name}</p>
                </div>
                <Button
                  type="button"
                  variant="ghost"
                  size="icon"
                  title="Cambiar producto"
                  aria-label="Cambiar producto"
                  disabled={write.busy}
                  onClick={() => setChosen(null)}
                >
                  <X />
                </Button>
              </div>
              <div className="grid gap-2">
                <Label htmlFor="pos-stock-type">Tipo de movimiento</Label>
                <Select value={type} onValueChange={(next) => setType(next as MovementType)}>
                  <SelectTrigger id="pos-stock-type">
                    <SelectValue />
                  </SelectTrigger>
                  <SelectContent>
                    <SelectItem value={StockMovementType.INBOUND}>Ingreso de stock</SelectItem>
                    <SelectItem value={StockMovementType.WASTE}>Desperdicio de stock</SelectItem>
                  </SelectContent>
                </Select>
              </div>
              <div className="grid gap-2">
                <Label htmlFor="pos-stock-quantity">Cantidad</Label>
                <div className="flex items-center gap-2">
                  <QuantityInput
                    id="pos-stock-quantity"
                    autoFocus
                    placeholder="Ej: 5 o 10"
                    value={quantity}
                    onChange={(event) => setQuantity(event.target.value)}
                  />
                  {/* Quantities are in the item's base unit: grams of a weighed item. */}
                  <span className="text-sm whitespace-nowrap text-muted-foreground">
                    {getQuantityUnitLabel(chosen.item.base_unit)}
                  </span>
                </div>
                <p className="text-xs text-muted-foreground">
                  {type === StockMovementType.WASTE
                    ? "Se restará del stock de la sucursal."
                    : "Se sumará al stock de la sucursal."}
                </p>
              </div>
              <NoteField
                id="pos-stock-note"
                label="Nota / Motivo"
                placeholder="Ej: Reposición de estantería, Roto..."
                value={note}
                onChange={setNote}
              />
            </>
          ) : (
            <ItemChooser
              search={search}
              onSearchChange={setSearch}
              stock={stock}
              onChoose={setChosen}
            />
          )}
          {write.phase === "unanswered" && <WriteUnansweredStatus message={UNANSWERED_MESSAGE} />}
          {write.doubt && (
            <WriteInDoubtNotice
              message={write.doubt.message}
              onRecorded={() => decide("recorded")}
              onSendAgain={() => decide("not-recorded")}
              disabled={write.busy}
            />
          )}
          <DialogFooter>
            <Button
              type="button"
              variant="outline"
              disabled={!write.canLeave}
              onClick={() => changeOpen(false)}
            >
              Cancelar
            </Button>
            {chosen && (
              <Button type="submit" disabled={write.busy}>
                {write.busy
                  ? write.phase === "unanswered"
                    ? "Verificando..."
                    : "Guardando..."
                  : `Confirmar ${movementNames[type]}`}
              </Button>
            )}
          </DialogFooter>
        </form>
      </DialogContent>
    </Dialog>
  );
}

function ItemChooser({
  search,
  onSearchChange,
  stock,
  onChoose,
}: {
  search: string;
  onSearchChange(text: string): void;
  stock: { data?: BranchStockRow[]; isLoading: boolean };
  onChoose(row: BranchStockRow): void;
}) {
  let list;
  if (stock.isLoading) {
    list = <p className="text-sm text-muted-foreground">Cargando catálogo...</p>;
  } else if (search.trim() === "") {
    list = <p className="text-sm text-muted-foreground">Escribe arriba para buscar un artículo</p>;
  } else {
    const matches = matchingStockRows(stock.data ?? [], search);
    list =
      matches.length === 0 ? (
        <p className="text-sm text-muted-foreground">No se encontraron productos coincidentes.</p>
      ) : (
        <ul className="grid gap-1" aria-label="Productos encontrados">
          {matches.map((row) => (
            <li key={row.item_id}>
              <button
                type="button"
                className="w-full rounded-md px-3 py-2 text-left hover:bg-muted"
                onClick={() => onChoose(row)}
              >
                <span className="block font-medium">{row.item.name}</span>
                {row.item.category && (
                  <span className="block text-xs text-muted-foreground">
                    {row.item.category.name}
                  </span>
                )}
              </button>
            </li>
          ))}
        </ul>
      );
  }
  return (
    <div className="grid gap-2">
      <Label htmlFor="pos-stock-search">Buscar producto</Label>
      <Input
        id="pos-stock-search"
        autoFocus
        autoComplete="off"
        placeholder="Ej: Alfajor, Coca Cola..."
        value={search}
        onChange={(event) => onSearchChange(event.target.value)}
      />
      <div className="max-h-64 overflow-y-auto">{list}</div>
    </div>
  );
}
