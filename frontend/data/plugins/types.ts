// Global catalogs a business subscribes to, and the modules it switches on.
import { z } from "zod/mini";
import type { PluginCode } from "@/data/domain";

export const globalPluginSchema = z.object({
  id: z.number(),
  is_active: z.boolean(),
  name: z.string(),
  description: z.nullable(z.string()),
  preview_url: z.nullable(z.string()),
});
export type GlobalPlugin = z.infer<typeof globalPluginSchema>;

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
  settings: z.record(z.string(), z.unknown()),
});
export type BusinessModule = z.infer<typeof businessModuleSchema>;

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
