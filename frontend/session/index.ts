// What other subsystems use of the session frame.
export { openExternalUrl, webPanelUrl } from "./external-links";
