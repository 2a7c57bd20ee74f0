// The sales screen's dialogs. Each opens on the operator's demand, so the screen paints
// without their code: it is fetched (all of them in one file) when the screen first renders
// them, closed, well before anyone opens one.
import type { ComponentProps } from "react";
import { lazyComponent } from "@/ui/lazy-component";
import type * as Dialogs from "./dialog-set";

const loadDialogs = () => import("./dialog-set");

export const ProductSearchDialog = lazyComponent<
  "ProductSearchDialog",
  ComponentProps<typeof Dialogs.ProductSearchDialog>
>(loadDialogs, "ProductSearchDialog", null);

export const PreviousItemsDialog = lazyComponent<
  "PreviousItemsDialog",
  ComponentProps<typeof Dialogs.PreviousItemsDialog>
>(loadDialogs, "PreviousItemsDialog", null);

export const AdjustmentDialog = lazyComponent<
  "AdjustmentDialog",
  ComponentProps<typeof Dialogs.AdjustmentDialog>
>(loadDialogs, "AdjustmentDialog", null);

export const GhostItemsDialog = lazyComponent<
  "GhostItemsDialog",
  ComponentProps<typeof Dialogs.GhostItemsDialog>
>(loadDialogs, "GhostItemsDialog", null);

export const MissingPriceListDialog = lazyComponent<
  "MissingPriceListDialog",
  ComponentProps<typeof Dialogs.MissingPriceListDialog>
>(loadDialogs, "MissingPriceListDialog", null);

export const ModifierConfigurator = lazyComponent<
  "ModifierConfigurator",
  ComponentProps<typeof Dialogs.ModifierConfigurator>
>(loadDialogs, "ModifierConfigurator", null);

export const OpenPriceDialog = lazyComponent<
  "OpenPriceDialog",
  ComponentProps<typeof Dialogs.OpenPriceDialog>
>(loadDialogs, "OpenPriceDialog", null);

export const QuickAddDialog = lazyComponent<
  "QuickAddDialog",
  ComponentProps<typeof Dialogs.QuickAddDialog>
>(loadDialogs, "QuickAddDialog", null);

export const WeightKeypad = lazyComponent<
  "WeightKeypad",
  ComponentProps<typeof Dialogs.WeightKeypad>
>(loadDialogs, "WeightKeypad", null);

export const ManualPaymentsDialog = lazyComponent<
  "ManualPaymentsDialog",
  ComponentProps<typeof Dialogs.ManualPaymentsDialog>
>(loadDialogs, "ManualPaymentsDialog", null);
