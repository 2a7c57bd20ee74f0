// The "Solo Carrito" view: one large card per line.
import { AlertTriangle, ReceiptText } from "lucide-react";
import { memo } from "react";
import { mergeClassNames } from "@/ui/merge-class-names";
import type { CartLine } from "../cart/types";
import { formatPesos } from "@/data/domain";
import { ProductPicture } from "../product-picture";
import { CartLineDetailDialog } from "./cart-line-detail-dialog";
import { LineControls, type LineActions } from "./line-controls";
import { lineView } from "./line-view";

const CartCard = memo(function CartCard({
  line,
  priceListId,
  actions,
}: {
  line: CartLine;
  priceListId: number | null;
  actions: LineActions;
}) {
  const view = lineView(line, priceListId);
  const warned = view.ghost || view.listMissing;
  return (
    <li
      data-testid="cart-card"
      className={mergeClassNames(
        "flex flex-col overflow-hidden rounded-lg border bg-card",
        warned && "border-2 border-orange-400",
      )}
    >
      {warned && (
        <p className="flex items-center gap-1 bg-orange-100 px-3 py-1 text-xs font-semibold text-orange-800">
          <AlertTriangle className="size-3" />
          {view.ghost ? "Producto Fantasma (Verificar)" : "Sin precio de lista (Usando Base)"}
        </p>
      )}
      <div className="flex gap-3 p-3">
        <ProductPicture item={line.item} className="size-20 shrink-0" />
        <div className="min-w-0 flex-1">
          <p className="line-clamp-2 font-medium break-words" title={line.item.name}>
            {line.item.name}
          </p>
          <p className="text-sm">{formatPesos(line.unitPrice)}</p>
          {line.note && <p className="line-clamp-2 text-sm italic">{line.note}</p>}
          {view.groups.length > 0 && (
            <p className="text-xs text-muted-foreground">
              {`Mods: ${view.groups
                .map((group) => `${group.name} (${String(group.options.length)})`)
                .join(", ")}`}
            </p>
          )}
          <CartLineDetailDialog
            line={line}
            onUpdateNote={actions.onUpdateNote}
            trigger={
              <button type="button" className="text-sm text-primary underline">
                Ver Detalles
              </button>
            }
          />
        </div>
      </div>
      <div className="mt-auto flex items-center justify-between border-t px-3 py-2">
        <span className="font-semibold">{formatPesos(view.total)}</span>
        <LineControls line={line} actions={actions} trashAtOne />
      </div>
    </li>
  );
});

export function CartView({
  lines,
  priceListId,
  actions,
  isEditing,
  onShowPrevious,
}: {
  lines: CartLine[];
  priceListId: number | null;
  actions: LineActions;
  isEditing: boolean;
  onShowPrevious: (() => void) | null;
}) {
  return (
    <div className="min-h-0 flex-1 overflow-y-auto p-4">
      <h2 className="text-xl font-bold">
        {isEditing ? "Nuevos productos agregados" : "Artículos en el carrito"}
      </h2>
      {onShowPrevious && (
        <button type="button" className="text-sm text-primary" onClick={onShowPrevious}>
          Ver artículos previos &gt;
        </button>
      )}
      {lines.length === 0 ? (
        <div className="flex flex-col items-center gap-2 py-16 text-center text-muted-foreground">
          <ReceiptText className="size-16" />
          <p className="text-lg font-semibold">Tu carrito está vacío</p>
          <p>Los productos que agregues aparecerán aquí de forma detallada.</p>
        </div>
      ) : (
        <ul className="mt-4 grid gap-4 [grid-template-columns:repeat(auto-fill,minmax(min(340px,100%),1fr))]">
          {lines.map((line) => (
            <CartCard key={line.cartKey} line={line} priceListId={priceListId} actions={actions} />
          ))}
        </ul>
      )}
    </div>
  );
}
