// What the composition layer uses of the back office: its screens.
export { FeedbackPage } from "./feedback-page";
export { PluginsPage } from "./plugins-page";
export { BusinessSettingsPage } from "./business-settings-page";
