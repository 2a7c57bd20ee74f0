// The parts of the sales screen that are never on its first paint: the dialogs, opened on the
// operator's demand, and the table and price list pickers, shown once their lists arrive.
// Their code (one file for all of them) is fetched when the screen first renders them, well
// before anyone opens a dialog.
import type { ComponentProps, ComponentType } from "react";
import { lazyComponent } from "@/ui/lazy-component";
import type * as Parts from "./after-paint-parts";

type PartName = keyof typeof Parts;

type PartProps<TName extends PartName> = ComponentProps<(typeof Parts)[TName]>;

// The module holds each part under its name; the type system can't follow that for a name
// not yet chosen, hence the one assertion.
const afterPaint = <TName extends PartName>(name: TName) =>
  lazyComponent<TName, PartProps<TName>>(
    () => import("./after-paint-parts") as Promise<Record<TName, ComponentType<PartProps<TName>>>>,
    name,
    null,
  );

export const ProductSearchDialog = afterPaint("ProductSearchDialog");
export const PreviousItemsDialog = afterPaint("PreviousItemsDialog");
export const AdjustmentDialog = afterPaint("AdjustmentDialog");
export const GhostItemsDialog = afterPaint("GhostItemsDialog");
export const MissingPriceListDialog = afterPaint("MissingPriceListDialog");
export const ModifierConfigurator = afterPaint("ModifierConfigurator");
export const OpenPriceDialog = afterPaint("OpenPriceDialog");
export const QuickAddDialog = afterPaint("QuickAddDialog");
export const WeightKeypad = afterPaint("WeightKeypad");
export const ManualPaymentsDialog = afterPaint("ManualPaymentsDialog");
export const TableSelector = afterPaint("TableSelector");
export const PriceListSelector = afterPaint("PriceListSelector");
