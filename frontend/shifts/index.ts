// What the rest of the front end uses of the cash shifts: the blind-count close for the
// sidebar and the sales screen, the drawer's cash movements for the sales screen, the
// window-close guard for the root, and the two screens (each loaded on first visit).
import { lazyComponent } from "@/ui/lazy-component";

export {
  CashMovementDialog,
  CloseShiftDialog,
  type CashMovementDialogProps,
  type CloseShiftDialogProps,
} from "./dialogs";
export { WindowCloseGuard } from "./window-close-guard";
export const OpenShiftPage = lazyComponent(() => import("./open-shift-page"), "OpenShiftPage");
export const CashManagementPage = lazyComponent(
  () => import("./cash-management-page"),
  "CashManagementPage",
);
