// What the composition layer uses of the back office: its screens.
export { FeedbackPage } from "./feedback-page";
export { PluginCard, type PluginCardProps, PluginsPage } from "./plugins-page";
