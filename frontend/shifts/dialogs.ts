// The shift dialogs other screens open now and then (the blind-count close, the drawer's cash
// movements), each fetched when first shown so that no screen's start-up carries it.
import { lazyComponent } from "@/ui/lazy-component";
import type { CashMovementDialogProps } from "./cash-movement-dialog";
import type { CloseShiftDialogProps } from "./close-shift-dialog";
import type { CloseShiftPinDialogProps } from "./close-shift-pin-dialog";

export type { CashMovementDialogProps, CloseShiftDialogProps };
export const CloseShiftDialog = lazyComponent<"CloseShiftDialog", CloseShiftDialogProps>(
  () => import("./close-shift-dialog"),
  "CloseShiftDialog",
  null,
);
// Asked only when a locked terminal's window is closed during an open shift.
export const CloseShiftPinDialog = lazyComponent<"CloseShiftPinDialog", CloseShiftPinDialogProps>(
  () => import("./close-shift-pin-dialog"),
  "CloseShiftPinDialog",
  null,
);
export const CashMovementDialog = lazyComponent<"CashMovementDialog", CashMovementDialogProps>(
  () => import("./cash-movement-dialog"),
  "CashMovementDialog",
  null,
);
