// Build-time settings, compiled in from VITE_ variables and validated before anything else
// runs: a wrong value stops the front end at load, so no backend call is ever made with it.
import { z } from "zod/mini";

const settingsSchema = z.object({
  VITE_SUPABASE_URL: z.url(),
  VITE_SUPABASE_ANON_KEY: z.string().check(z.minLength(1)),
  // Addresses outside this system, with our own public sites as defaults.
  VITE_WEB_PANEL_BASE_URL: z._default(z.url(), "https://panel.quelvora.com"),
  VITE_PUBLIC_SITE_BASE_URL: z._default(z.url(), "https://quelvora.com"),
  VITE_WEB_STORE_BASE_URL: z._default(z.url(), "https://tienda.quelvora.com"),
  VITE_PRODUCT_IMAGE_BASE_URL: z._default(z.url(), "https://imagenes.quelvora.com"),
});

export type BuildSettings = z.output<typeof settingsSchema>;

export function parseBuildSettings(source: Record<string, unknown>): BuildSettings {
  const result = settingsSchema.safeParse(source);
  if (!result.success) {
    console.error("❌ Invalid environment variables:", z.flattenError(result.error).fieldErrors);
    throw new Error("Invalid environment variables");
  }
  return result.data;
}

const settings = parseBuildSettings(import.meta.env);

// The backend client's two settings; nothing else belongs here.
export const env = {
  supabaseUrl: settings.VITE_SUPABASE_URL,
  supabaseAnonKey: settings.VITE_SUPABASE_ANON_KEY,
};

// Base addresses (scheme and host) of the web administration panel, the public help site,
// the web store and the public product-image service.
export const webPanelBaseUrl = settings.VITE_WEB_PANEL_BASE_URL;
export const publicSiteBaseUrl = settings.VITE_PUBLIC_SITE_BASE_URL;
export const webStoreBaseUrl = settings.VITE_WEB_STORE_BASE_URL;
export const productImageBaseUrl = settings.VITE_PRODUCT_IMAGE_BASE_URL;
