// `plugin_code` of `BusinessModule`, also the key of the modules object sent with an order.
export const PluginCode = {
  TABLE_MANAGEMENT: "TABLE_MANAGEMENT",
} as const;
export type PluginCode = (typeof PluginCode)[keyof typeof PluginCode];

export const pluginCodeLabels: Record<PluginCode, string> = {
  TABLE_MANAGEMENT: "Gestión de Mesas y Salón",
};

// `channel_type` of `Shop`; WEB_STORE is the only value the front end compares.
export const ChannelType = {
  WEB_STORE: "WEB_STORE",
} as const;
export type ChannelType = (typeof ChannelType)[keyof typeof ChannelType];

// `uploadType` of an image-upload request.
export const ImageUploadType = {
  ITEM_IMAGE: "ITEM_IMAGE",
  BUSINESS_LOGO: "BUSINESS_LOGO",
  BUSINESS_BANNER: "BUSINESS_BANNER",
} as const;
export type ImageUploadType = (typeof ImageUploadType)[keyof typeof ImageUploadType];
