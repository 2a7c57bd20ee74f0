// Choosing the options of an item's variant groups before it goes into the cart.
import { useState } from "react";
import type { ItemVariantGroupEntry } from "@/data/catalog/types";
import { formatCurrency } from "@/data/domain";
import { Button } from "@/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogTitle } from "@/ui/dialog";
import { mergeClassNames } from "@/ui/merge-class-names";
import type { CartItem, SelectedModifier } from "../cart/types";
import { ProductPicture } from "../product-picture";
import {
  buildModifiers,
  canConfirm,
  chooseSingle,
  type Choices,
  fillSlot,
  noChoices,
  previewAddition,
  toggleMulti,
} from "./configurator";

function deltaText(delta: number): string {
  if (delta === 0) return "";
  return `${delta > 0 ? "+" : ""}${formatCurrency(delta)}`;
}

function OptionButton({
  label,
  delta,
  selected,
  disabled,
  onClick,
}: {
  label: string;
  delta?: number;
  selected: boolean;
  disabled?: boolean;
  onClick: () => void;
}) {
  return (
    <Button
      type="button"
      variant={selected ? "default" : "outline"}
      className={mergeClassNames("rounded-full", disabled && "opacity-40")}
      aria-pressed={selected}
      disabled={disabled}
      onClick={onClick}
    >
      {label}
      {delta !== undefined && delta !== 0 && <span className="text-xs">{deltaText(delta)}</span>}
    </Button>
  );
}

function GroupBlock({
  group,
  choices,
  onChange,
}: {
  group: ItemVariantGroupEntry;
  choices: Choices;
  onChange: (next: Choices) => void;
}) {
  if (group.selection_type === "multi_slot") {
    const slots = choices.slots[group.id] ?? [];
    return (
      <section className="grid gap-2">
        <h3 className="font-semibold">
          {group.name}{" "}
          <span className="text-sm font-normal text-muted-foreground">
            {`Hasta ${String(group.max_selections)} gustos`}
          </span>
        </h3>
        {Array.from({ length: group.max_selections }, (_, index) => index + 1).map((slot) => {
          const chosen = slots.find((entry) => entry.slot === slot)?.optionId;
          return (
            <div
              key={slot}
              className="flex flex-wrap items-center gap-2"
              role="group"
              aria-label={`Gusto ${String(slot)}`}
            >
              <span className="w-16 text-sm">{`Gusto ${String(slot)}`}</span>
              {group.options.map((option) => (
                <OptionButton
                  key={option.id}
                  label={option.name}
                  selected={chosen === option.id}
                  onClick={() => onChange(fillSlot(choices, group.id, slot, option.id))}
                />
              ))}
            </div>
          );
        })}
      </section>
    );
  }
  const chosen = choices.options[group.id] ?? [];
  const isMulti = group.selection_type === "multi";
  const full = isMulti && chosen.length >= group.max_selections;
  const hint = isMulti
    ? group.min_selections === group.max_selections
      ? `Elegí ${String(group.max_selections)}`
      : `${String(group.min_selections)}–${String(group.max_selections)} opciones`
    : group.is_required
      ? "Requerido"
      : "";
  return (
    <section className="grid gap-2" role="group" aria-label={group.name}>
      <h3 className="font-semibold">
        {group.name} <span className="text-sm font-normal text-muted-foreground">{hint}</span>
      </h3>
      <div className="flex flex-wrap gap-2">
        {group.options.map((option) => {
          const selected = chosen.includes(option.id);
          return (
            <OptionButton
              key={option.id}
              label={option.name}
              delta={option.price_delta}
              selected={selected}
              disabled={full && !selected}
              onClick={() =>
                onChange(
                  isMulti
                    ? toggleMulti(choices, group, option.id)
                    : chooseSingle(choices, group.id, option.id),
                )
              }
            />
          );
        })}
      </div>
    </section>
  );
}

export interface ModifierConfiguratorProps {
  item: CartItem | null;
  onConfirm: (item: CartItem, modifiers: SelectedModifier[]) => void;
  onClose: () => void;
}

export function ModifierConfigurator({ item, onConfirm, onClose }: ModifierConfiguratorProps) {
  const [choices, setChoices] = useState<Choices>(noChoices);
  const [shown, setShown] = useState<CartItem | null>(null);
  if (item !== shown) {
    setShown(item);
    setChoices(noChoices);
  }
  const groups = item?.variant_groups ?? [];
  const addition = previewAddition(groups, choices);
  const basePrice = item?.price ?? 0;

  return (
    <Dialog open={item !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="flex max-h-[90vh] max-w-xl flex-col">
        <div className="flex items-center gap-4">
          {item && <ProductPicture item={item} className="size-20 shrink-0" />}
          <div className="min-w-0">
            <DialogTitle>{item?.name}</DialogTitle>
            <DialogDescription asChild>
              <p className="flex gap-2 text-lg font-semibold text-foreground">
                {addition !== 0 && (
                  <span className="text-muted-foreground line-through">
                    {formatCurrency(basePrice)}
                  </span>
                )}
                <span>{formatCurrency(basePrice + addition)}</span>
              </p>
            </DialogDescription>
          </div>
        </div>
        <div className="grid min-h-0 flex-1 gap-4 overflow-y-auto">
          {groups.map((group) => (
            <GroupBlock key={group.id} group={group} choices={choices} onChange={setChoices} />
          ))}
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancelar
          </Button>
          <Button
            disabled={!canConfirm(groups, choices)}
            onClick={() => item && onConfirm(item, buildModifiers(item, choices))}
          >
            Agregar al pedido
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
