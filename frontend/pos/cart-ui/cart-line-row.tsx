// One compact line of the cart panel.
import { StickyNote } from "lucide-react";
import { memo } from "react";
import { mergeClassNames } from "@/ui/merge-class-names";
import type { CartLine } from "../cart/types";
import { formatPesos } from "@/data/domain";
import { ProductPicture } from "../product-picture";
import { CartLineDetailDialog } from "./cart-line-detail-dialog";
import { LineControls, type LineActions } from "./line-controls";
import { lineView } from "./line-view";

// A line that did not change is not drawn again when another one is added or changed: the
// cart keeps the objects of untouched lines, so a scan costs the same with 5 lines or 50.
// Its one column is as wide as the panel, whatever the name: a long one is cut with an
// ellipsis (the whole name is the hint), so the price and the buttons stay in view.
export const CartLineRow = memo(function CartLineRow({
  line,
  priceListId,
  actions,
}: {
  line: CartLine;
  priceListId: number | null;
  actions: LineActions;
}) {
  const view = lineView(line, priceListId);
  return (
    <li
      data-testid="cart-line"
      className={mergeClassNames(
        "grid grid-cols-1 gap-1 rounded-md border p-2",
        (view.ghost || view.listMissing) && "border-orange-300 bg-orange-50",
      )}
    >
      <div className="flex gap-2">
        <CartLineDetailDialog
          line={line}
          onUpdateNote={actions.onUpdateNote}
          trigger={
            <button type="button" className="relative shrink-0" aria-label="Ver detalle">
              <ProductPicture item={line.item} className="size-12" />
              <StickyNote
                className={mergeClassNames(
                  "absolute -right-1 -bottom-1 size-4",
                  line.note ? "fill-yellow-300 text-yellow-700" : "text-muted-foreground/40",
                )}
                data-testid="note-marker"
                data-has-note={line.note ? "true" : "false"}
              />
            </button>
          }
        />
        <div className="min-w-0 flex-1">
          <p className="truncate font-medium" title={line.item.name}>
            {line.item.name}
          </p>
          {view.groups.map((group) => (
            <p key={group.name} className="truncate text-xs text-muted-foreground">
              {`${group.name}: ${group.options.join(", ")}`}
            </p>
          ))}
          <p className="text-xs">
            {formatPesos(line.unitPrice)}
            {view.listMissing && (
              <span className="ml-1 rounded bg-orange-200 px-1 text-[10px]">Base</span>
            )}
          </p>
        </div>
        <span className="font-semibold" data-testid="line-total">
          {formatPesos(view.total)}
        </span>
      </div>
      <div className="flex justify-end">
        <LineControls line={line} actions={actions} />
      </div>
    </li>
  );
});
