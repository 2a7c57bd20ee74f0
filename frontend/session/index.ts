// What other subsystems and the composition layer use of the session frame.
export { openExternalUrl, webPanelUrl } from "./external-links";
export { shiftGuard, terminalGuard, type DashboardContext } from "./guards";
export { StartupGate, useTerminalSession } from "./startup-gate";
export { UpdateDialog } from "./update-dialog";
