// What other subsystems and the composition layer use of the session frame.
import { lazyComponent } from "@/ui/lazy-component";

export { openExternalUrl, webPanelUrl } from "./external-links";
export { shiftGuard, terminalGuard, type DashboardContext } from "./guards";
export { StartupGate, useTerminalSession } from "./startup-gate";
// The update prompt shows on a rare start only: its code arrives after the first paint.
export const UpdateDialog = lazyComponent(() => import("./update-dialog"), "UpdateDialog", null);
