import type { BackendClient } from "@/data/client";
import { rowOf, rowsOf, unwrap } from "@/data/rows";
import {
  businessModuleSchema,
  businessPluginSubscriptionSchema,
  globalPluginSchema,
  type BusinessModule,
  type BusinessModuleInput,
  type BusinessPluginSubscription,
  type GlobalPlugin,
  type PluginSubscriptionInput,
} from "./types";

export async function getGlobalPlugins(client: BackendClient): Promise<GlobalPlugin[]> {
  return rowsOf(
    globalPluginSchema,
    unwrap(
      await client
        .from("GlobalPlugin")
        .select("*")
        .eq("is_active", true)
        .order("id", { ascending: true }),
    ),
  );
}

export async function getBusinessPluginSubscriptions(
  client: BackendClient,
  businessId: number,
): Promise<BusinessPluginSubscription[]> {
  return rowsOf(
    businessPluginSubscriptionSchema,
    unwrap(
      await client.from("BusinessPluginSubscription").select("*").eq("business_id", businessId),
    ),
  );
}

// Subscribing twice must not fail or add a second row: the upsert lands on the pair.
export async function setPluginSubscription(
  client: BackendClient,
  { businessId, pluginId, active }: PluginSubscriptionInput,
): Promise<BusinessPluginSubscription | null> {
  if (active) {
    return rowOf(
      businessPluginSubscriptionSchema,
      unwrap(
        await client
          .from("BusinessPluginSubscription")
          .upsert(
            { business_id: businessId, plugin_id: pluginId },
            { onConflict: "business_id,plugin_id" },
          )
          .select()
          .single(),
      ),
    );
  }
  unwrap(
    await client
      .from("BusinessPluginSubscription")
      .delete()
      .eq("business_id", businessId)
      .eq("plugin_id", pluginId),
  );
  return null;
}

export async function getBusinessModules(
  client: BackendClient,
  businessId: number,
): Promise<BusinessModule[]> {
  return rowsOf(
    businessModuleSchema,
    unwrap(await client.from("BusinessModule").select("*").eq("business_id", businessId)),
  );
}

// A module is one row per business and code; switching it again updates that row.
export async function upsertBusinessModule(
  client: BackendClient,
  { businessId, pluginCode, isActive, settings }: BusinessModuleInput,
): Promise<BusinessModule> {
  return rowOf(
    businessModuleSchema,
    unwrap(
      await client
        .from("BusinessModule")
        .upsert(
          {
            business_id: businessId,
            plugin_code: pluginCode,
            is_active: isActive,
            settings: settings ?? {},
          },
          { onConflict: "business_id,plugin_code" },
        )
        .select()
        .single(),
    ),
  );
}
