// The parts of the sales screen that are never on its first paint: the dialogs, opened on the
// operator's demand, and the table and price list pickers, shown once their lists arrive.
// Their code (one file for all of them) is fetched when the screen first renders them, well
// before anyone opens a dialog.
import type { ComponentProps } from "react";
import { lazyComponent } from "@/ui/lazy-component";
import type * as Parts from "./after-paint-parts";

const loadParts = () => import("./after-paint-parts");

export const ProductSearchDialog = lazyComponent<
  "ProductSearchDialog",
  ComponentProps<typeof Parts.ProductSearchDialog>
>(loadParts, "ProductSearchDialog", null);

export const PreviousItemsDialog = lazyComponent<
  "PreviousItemsDialog",
  ComponentProps<typeof Parts.PreviousItemsDialog>
>(loadParts, "PreviousItemsDialog", null);

export const AdjustmentDialog = lazyComponent<
  "AdjustmentDialog",
  ComponentProps<typeof Parts.AdjustmentDialog>
>(loadParts, "AdjustmentDialog", null);

export const GhostItemsDialog = lazyComponent<
  "GhostItemsDialog",
  ComponentProps<typeof Parts.GhostItemsDialog>
>(loadParts, "GhostItemsDialog", null);

export const MissingPriceListDialog = lazyComponent<
  "MissingPriceListDialog",
  ComponentProps<typeof Parts.MissingPriceListDialog>
>(loadParts, "MissingPriceListDialog", null);

export const ModifierConfigurator = lazyComponent<
  "ModifierConfigurator",
  ComponentProps<typeof Parts.ModifierConfigurator>
>(loadParts, "ModifierConfigurator", null);

export const OpenPriceDialog = lazyComponent<
  "OpenPriceDialog",
  ComponentProps<typeof Parts.OpenPriceDialog>
>(loadParts, "OpenPriceDialog", null);

export const QuickAddDialog = lazyComponent<
  "QuickAddDialog",
  ComponentProps<typeof Parts.QuickAddDialog>
>(loadParts, "QuickAddDialog", null);

export const WeightKeypad = lazyComponent<
  "WeightKeypad",
  ComponentProps<typeof Parts.WeightKeypad>
>(loadParts, "WeightKeypad", null);

export const ManualPaymentsDialog = lazyComponent<
  "ManualPaymentsDialog",
  ComponentProps<typeof Parts.ManualPaymentsDialog>
>(loadParts, "ManualPaymentsDialog", null);

export const TableSelector = lazyComponent<
  "TableSelector",
  ComponentProps<typeof Parts.TableSelector>
>(loadParts, "TableSelector", null);

export const PriceListSelector = lazyComponent<
  "PriceListSelector",
  ComponentProps<typeof Parts.PriceListSelector>
>(loadParts, "PriceListSelector", null);
