// Global catalogs a business subscribes to, and the modules it switches on.
import type { PluginCode } from "@/data/domain";

export interface GlobalPlugin {
  id: number;
  is_active: boolean;
  name: string;
  description: string | null;
  preview_url: string | null;
}

export interface BusinessPluginSubscription {
  business_id: number;
  plugin_id: number;
}

export interface BusinessModule {
  business_id: number;
  plugin_code: PluginCode | string;
  is_active: boolean;
  settings: Record<string, unknown>;
}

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
