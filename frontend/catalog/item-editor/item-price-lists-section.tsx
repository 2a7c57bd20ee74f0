// Alternative prices of the item per price list, in pesos with their cents like the item's own
// price; a list can be named here and is created when the item is saved.
import { useStore } from "@tanstack/react-form";
import { Plus, Tag, Trash2, X } from "lucide-react";
import { useState } from "react";
import type { BackendClient } from "@/data/client";
import { usePriceLists } from "@/data/catalog/hooks";
import { formatPesos, parseMoneyInput } from "@/data/domain";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { MoneyInput } from "@/ui/money-input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { typedCents } from "./item-form";
import { calculateMarginPercent, MarginBadge } from "./margin";
import type { ItemForm } from "./use-item-form";

export function ItemPriceListsSection({
  form,
  businessId,
  client,
  saving,
}: {
  form: ItemForm;
  businessId: number;
  client: BackendClient;
  saving: boolean;
}) {
  const priceLists = usePriceLists(client, businessId).data ?? [];
  const entries = useStore(form.store, (state) => state.values.price_lists);
  const openPrice = useStore(form.store, (state) => state.values.allow_open_price);
  const cost = useStore(form.store, (state) => state.values.cost_price);
  const [adding, setAdding] = useState(false);
  const [naming, setNaming] = useState(false);
  const [chosenList, setChosenList] = useState("");
  const [newName, setNewName] = useState("");
  const [priceText, setPriceText] = useState("");

  if (openPrice) return null;

  const used = new Set(entries.map((entry) => entry.price_list_id));
  const offered = priceLists.filter((list) => !list.is_default && !used.has(list.id));
  const price = parseMoneyInput(priceText);
  const priceCents = price.ok ? price.cents : null;
  const canSave =
    !saving && priceCents !== null && (naming ? newName.trim() !== "" : chosenList !== "");

  function closePanel() {
    setAdding(false);
    setNaming(false);
    setChosenList("");
    setNewName("");
    setPriceText("");
  }

  function save() {
    if (!canSave || priceCents === null) return;
    const entry = naming
      ? { price_list_name: newName.trim(), price_cents: priceCents }
      : { price_list_id: Number(chosenList), price_cents: priceCents };
    form.setFieldValue("price_lists", [...entries, entry]);
    closePanel();
  }

  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center justify-between">
        <h4 className="text-sm font-semibold">Precios Alternativos</h4>
        {!adding && (
          <Button
            type="button"
            variant="outline"
            size="sm"
            disabled={saving}
            onClick={() => setAdding(true)}
          >
            <Plus /> Agregar
          </Button>
        )}
      </div>
      {adding && (
        <div className="grid gap-3 rounded-md border p-3">
          <div className="grid grid-cols-2 gap-3">
            <div className="grid gap-2">
              <Label htmlFor="price-list-choice">Nombre de Lista</Label>
              {naming ? (
                <div className="flex gap-1">
                  <Input
                    id="price-list-choice"
                    autoFocus
                    placeholder="Nombre (ej: Rappi, Mayorista)"
                    value={newName}
                    onChange={(event) => setNewName(event.target.value)}
                  />
                  <Button
                    type="button"
                    variant="ghost"
                    size="icon"
                    aria-label="Elegir una lista existente"
                    onClick={() => {
                      setNaming(false);
                      setNewName("");
                    }}
                  >
                    <X />
                  </Button>
                </div>
              ) : (
                <div className="flex gap-1">
                  <Select value={chosenList} onValueChange={setChosenList}>
                    <SelectTrigger id="price-list-choice" className="w-full">
                      <SelectValue placeholder="Elegir lista..." />
                    </SelectTrigger>
                    <SelectContent>
                      {offered.map((list) => (
                        <SelectItem key={list.id} value={String(list.id)}>
                          {list.name}
                        </SelectItem>
                      ))}
                    </SelectContent>
                  </Select>
                  <Button type="button" variant="outline" onClick={() => setNaming(true)}>
                    + Nueva
                  </Button>
                </div>
              )}
            </div>
            <div className="grid gap-2">
              <Label htmlFor="price-list-price">Precio</Label>
              <MoneyInput
                id="price-list-price"
                withPesoSign
                placeholder="0"
                value={priceText}
                onValueChange={setPriceText}
                error={price.ok ? null : price.error}
              />
            </div>
          </div>
          <div className="flex justify-end gap-2">
            <Button type="button" variant="ghost" onClick={closePanel}>
              Cancelar
            </Button>
            <Button type="button" disabled={!canSave} onClick={save}>
              Guardar
            </Button>
          </div>
        </div>
      )}
      {entries.map((entry, index) => {
        const name = entry.price_list_id
          ? (priceLists.find((list) => list.id === entry.price_list_id)?.name ?? "Cargando...")
          : entry.price_list_name;
        const margin = calculateMarginPercent(entry.price_cents, typedCents(cost));
        return (
          <div
            key={`${String(entry.price_list_id ?? entry.price_list_name)}`}
            className="flex items-center justify-between gap-2 rounded-md border px-3 py-2 text-sm"
          >
            <span className="font-medium">{name}</span>
            <span>{formatPesos(entry.price_cents)}</span>
            {margin === null ? <span>-</span> : <MarginBadge percent={margin} />}
            <Button
              type="button"
              variant="ghost"
              size="icon"
              aria-label={`Quitar ${name ?? ""}`}
              disabled={saving}
              onClick={() =>
                form.setFieldValue(
                  "price_lists",
                  entries.filter((_, position) => position !== index),
                )
              }
            >
              <Trash2 />
            </Button>
          </div>
        );
      })}
      {entries.length === 0 && !adding && (
        <div className="flex flex-col items-center gap-1 py-4 text-center text-sm text-muted-foreground">
          <Tag className="size-6" />
          <p>No hay precios alternativos configurados</p>
          <p className="text-xs">
            Agrega y configura precios específicos para tus diferentes canales de venta.
          </p>
        </div>
      )}
    </div>
  );
}
