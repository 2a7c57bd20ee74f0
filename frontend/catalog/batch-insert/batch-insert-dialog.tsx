// Loads many simple items at once: each scanned code becomes a line (prefilled from the
// global catalog when it is known there), lines can be typed too, and one save creates them
// all in one category and every shop of the business. A batch that may have been saved stays
// in doubt with its lines until a save finds it or the operator says what became of it.
import { useQueryClient } from "@tanstack/react-query";
import { Info, Trash2 } from "lucide-react";
import { useRef, useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import { useBranchesWithShops } from "@/data/branch/hooks";
import { useBatchInsertItems, useCategories } from "@/data/catalog/hooks";
import { itemKeys, shopProductKeys } from "@/data/catalog/keys";
import { findItemByBarcode, searchBarcode } from "@/data/catalog/service";
import type { BatchInsertItem } from "@/data/catalog/types";
import { invalidateKeys } from "@/data/mutations";
import { UNANSWERED_MESSAGE, useWriteInDoubt } from "@/data/use-write-in-doubt";
import { FoundInPartError } from "@/data/write-once";
import { Button } from "@/ui/button";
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
import { MoneyInput } from "@/ui/money-input";
import { WriteInDoubtNotice, WriteUnansweredStatus } from "@/ui/write-in-doubt-notice";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { useBarcodeScanner } from "@/ui/use-barcode-scanner";
import { everyShopId } from "../item-editor/item-form";
import {
  batchItems,
  batchProblem,
  linePriceCents,
  linesLeft,
  savedBatchMessage,
  scannedLine,
  typedLine,
  type BatchInsertLine,
} from "./batch-lines";

function priceError(text: string): string | null {
  const price = linePriceCents(text);
  return "error" in price ? price.error : null;
}

export function BatchInsertDialog({
  client,
  businessId,
  isOpen,
  onOpenChange,
}: {
  client: BackendClient;
  businessId: number;
  isOpen: boolean;
  onOpenChange: (open: boolean) => void;
}) {
  const categories = useCategories(client, businessId);
  const branches = useBranchesWithShops(client, businessId);
  const batchInsert = useBatchInsertItems(client);
  const write = useWriteInDoubt();
  const queryClient = useQueryClient();
  const [chosenCategory, setCategoryId] = useState("");
  const [lines, setLines] = useState<BatchInsertLine[]>([]);
  const [name, setName] = useState("");
  const [priceText, setPriceText] = useState("");
  const content = useRef<HTMLDivElement>(null);

  // Until one is chosen, the first category is; a choice outlives closing the dialog.
  const firstCategory = categories.data?.at(0)?.id;
  const categoryId = chosenCategory || (firstCategory === undefined ? "" : String(firstCategory));

  function clear() {
    setLines([]);
    setName("");
    setPriceText("");
    write.clearDoubt();
  }

  // Held only while the batch is within its time limit: past it, or in doubt, the operator may
  // go (the batch stays in doubt, and saving it again looks for it first).
  function close(open: boolean) {
    if (open) return onOpenChange(true);
    if (!write.canLeave) return;
    write.leave();
    clear();
    onOpenChange(false);
  }

  async function scan(code: string) {
    if (lines.some((line) => line.barcode === code)) {
      toast.error("El artículo ya está en la lista de inserción");
      return;
    }
    try {
      const existing = await findItemByBarcode(client, { businessId, barcode: code });
      if (existing) {
        toast.error(`El artículo ya existe localmente: ${existing.name}`);
        return;
      }
      const found = await searchBarcode(client, { barcode: code, businessId, shopId: 0 });
      const line = scannedLine(code, found);
      setLines((current) =>
        current.some((other) => other.key === line.key) ? current : [line, ...current],
      );
      if (found?.is_global) toast.success(`Producto global encontrado: ${found.name}`);
      else toast.info("Nuevo código agregado a la lista");
    } catch (error) {
      console.error("Error al buscar el código de barras:", error);
      toast.error("Ocurrió un error al verificar el código");
    }
  }

  useBarcodeScanner({ enabled: isOpen, onScan: (code) => void scan(code) });

  function addTyped() {
    const typed = typedLine(name, priceText, Date.now());
    if ("error" in typed) {
      toast.error(typed.error);
      return;
    }
    setLines((current) => [typed.line, ...current]);
    setName("");
    setPriceText("");
    // The next code scanned must reach the scanner, not the name box it was typed in.
    content.current?.focus();
    toast.success("Producto agregado a la lista");
  }

  function changeLine(key: string, patch: Partial<BatchInsertLine>) {
    setLines((current) => current.map((line) => (line.key === key ? { ...line, ...patch } : line)));
  }

  async function save(batch: readonly BatchInsertLine[]) {
    const shopIds = everyShopId(branches.data ?? []);
    const problem = batchProblem(batch, categoryId, shopIds);
    if (problem) {
      toast.error(problem);
      return;
    }
    write.clearDoubt();
    try {
      const result = await batchInsert.mutateAsync({
        businessId,
        shopIds,
        categoryId: Number.parseInt(categoryId, 10),
        items: batchItems(batch),
      });
      const message = savedBatchMessage(result);
      if (message.kind === "info") toast.info(message.text);
      else toast.success(message.text);
      // Saved after the operator went on: told, and whatever is open now left as it is.
      if (write.isLeft()) return;
      clear();
      onOpenChange(false);
    } catch (error) {
      console.error(error);
      // A batch that may have been saved says so, and where to look, before it is sent again.
      if (!write.holdDoubt(error)) toast.error("Error al guardar los artículos en lote");
    }
  }

  const send = (batch: readonly BatchInsertLine[]) => void write.submit(() => save(batch));

  // The lines of a batch found only in part: those found are recorded, and only the others are
  // sent again.
  const partFound = write.doubt?.failure.lookUpFailure;
  const linesFound =
    partFound instanceof FoundInPartError ? (partFound.found as readonly BatchInsertItem[]) : null;

  function saidRecorded() {
    write.decide("recorded");
    void invalidateKeys(queryClient, [itemKeys.list, shopProductKeys.all]);
    clear();
    onOpenChange(false);
  }

  function sendAgain() {
    write.decide("not-recorded");
    const rest = linesFound ? linesLeft(lines, linesFound) : lines;
    setLines(rest);
    send(rest);
  }

  const enterAdds = (event: React.KeyboardEvent) => {
    if (event.key === "Enter") {
      event.preventDefault();
      addTyped();
    }
  };

  return (
    <Dialog open={isOpen} onOpenChange={close}>
      <DialogContent ref={content} className="flex max-h-[90vh] flex-col sm:max-w-[700px]">
        <DialogHeader>
          <DialogTitle>Inserción Múltiple</DialogTitle>
          <DialogDescription>
            Agrega múltiples productos al lote de forma manual o escaneando sus códigos de barras.
          </DialogDescription>
        </DialogHeader>
        <div className="grid gap-2">
          <Label htmlFor="batch-category">Categoría para el lote</Label>
          <Select value={categoryId} onValueChange={setCategoryId}>
            <SelectTrigger id="batch-category" className="w-full">
              <SelectValue placeholder="Selecciona una categoría" />
            </SelectTrigger>
            <SelectContent>
              {(categories.data ?? []).map((category) => (
                <SelectItem key={category.id} value={String(category.id)}>
                  {category.name}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <div className="flex gap-2 rounded-md border border-blue-200 bg-blue-50 p-3 text-sm text-blue-900">
          <Info className="mt-0.5 size-4 shrink-0" />
          <div>
            <p className="font-medium">Información de Carga</p>
            <p>
              Puedes escanear códigos de barras con tu lector para agregar productos al instante, o
              usar el siguiente formulario para agregarlos manualmente sin necesidad de escanear.
            </p>
          </div>
        </div>
        <div className="flex items-end gap-2">
          <div className="grid flex-1 gap-1">
            <Label htmlFor="batch-name">Nombre del Producto</Label>
            <Input
              id="batch-name"
              placeholder="Ej. Alfajor Jorgito"
              value={name}
              onChange={(event) => setName(event.target.value)}
              onKeyDown={enterAdds}
            />
          </div>
          <div className="grid w-32 gap-1">
            <Label htmlFor="batch-price">Precio ($)</Label>
            <MoneyInput
              id="batch-price"
              placeholder="0.00"
              value={priceText}
              error={priceError(priceText)}
              onValueChange={setPriceText}
              onKeyDown={enterAdds}
            />
          </div>
          <Button type="button" onClick={addTyped}>
            Agregar
          </Button>
        </div>
        <div className="min-h-32 flex-1 overflow-y-auto rounded-md border">
          {lines.length === 0 ? (
            <p className="p-6 text-center text-sm text-muted-foreground">
              Agrega un producto de forma manual o escanea un código de barras para comenzar
            </p>
          ) : (
            <ul className="divide-y">
              {lines.map((line) => (
                <li key={line.key} className="flex items-start gap-2 p-2">
                  <Input
                    aria-label="Código de barras"
                    className="w-36"
                    disabled
                    value={line.barcode ?? "Sin Código"}
                  />
                  <Input
                    aria-label="Nombre"
                    placeholder="Nombre del producto"
                    value={line.name}
                    onChange={(event) => changeLine(line.key, { name: event.target.value })}
                  />
                  <MoneyInput
                    aria-label="Precio"
                    className="w-28"
                    placeholder="Precio"
                    value={line.priceText}
                    onValueChange={(text) => changeLine(line.key, { priceText: text })}
                    error={priceError(line.priceText)}
                  />
                  <Button
                    type="button"
                    variant="ghost"
                    size="icon"
                    aria-label="Quitar"
                    onClick={() =>
                      setLines((current) => current.filter((other) => other.key !== line.key))
                    }
                  >
                    <Trash2 />
                  </Button>
                </li>
              ))}
            </ul>
          )}
        </div>
        {write.phase === "unanswered" && <WriteUnansweredStatus message={UNANSWERED_MESSAGE} />}
        {write.doubt && (
          <WriteInDoubtNotice
            message={
              linesFound
                ? `${write.doubt.message} Al enviar de nuevo se envían solo los demás.`
                : write.doubt.message
            }
            disabled={write.busy}
            onRecorded={saidRecorded}
            onSendAgain={sendAgain}
          />
        )}
        <DialogFooter>
          <Button type="button" variant="outline" onClick={() => close(false)}>
            Cancelar
          </Button>
          <Button
            type="button"
            disabled={lines.length === 0 || write.busy}
            onClick={() => send(lines)}
          >
            {write.busy
              ? write.phase === "unanswered"
                ? "Verificando..."
                : "Guardando..."
              : `Guardar Lote (${String(lines.length)})`}
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
