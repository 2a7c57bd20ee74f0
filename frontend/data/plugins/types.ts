// Global catalogs a business subscribes to, and the modules it switches on.
import { z } from "zod/mini";
import { orElse } from "@/data/rows";
import type { PluginCode } from "@/data/domain";

export const globalPluginSchema = z.object({
  id: z.number(),
  is_active: z.boolean(),
  name: z.string(),
  description: orElse(z.string(), null),
  preview_url: orElse(z.string(), null),
});
export type GlobalPlugin = z.output<typeof globalPluginSchema>;

export const businessPluginSubscriptionSchema = z.object({
  business_id: z.number(),
  plugin_id: z.number(),
});
export type BusinessPluginSubscription = z.infer<typeof businessPluginSubscriptionSchema>;

export const businessModuleSchema = z.object({
  business_id: z.number(),
  // Codes this front end does not know yet stay readable.
  plugin_code: z.string() as z.ZodMiniType<PluginCode | (string & {})>,
  is_active: z.boolean(),
  // A module without settings has the empty record.
  settings: orElse(z.record(z.string(), z.unknown()), {}),
});
export type BusinessModule = z.output<typeof businessModuleSchema>;

export interface PluginSubscriptionInput {
  businessId: number;
  pluginId: number;
  active: boolean;
}

export interface BusinessModuleInput {
  businessId: number;
  pluginCode: PluginCode | string;
  isActive: boolean;
  settings?: Record<string, unknown> | null;
}
