// Global catalogs: shared product databases a business subscribes to, switched on and off
// from their details.
import { Puzzle } from "lucide-react";
import { useState } from "react";
import { supabase, type BackendClient } from "@/data/client";
import {
  useBusinessPluginSubscriptions,
  useGlobalPlugins,
  useSetPluginSubscription,
} from "@/data/plugins/hooks";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { PluginDetailsDialog } from "@/ui/plugin-details-dialog";
import { PluginGallery } from "@/ui/plugin-gallery";
import { combinedRead, QueryState } from "@/ui/query-state";

export function GlobalCatalogsView({
  client,
  businessId,
}: {
  client: BackendClient;
  businessId: number;
}) {
  const plugins = useGlobalPlugins(client);
  const subscriptions = useBusinessPluginSubscriptions(client, businessId);
  const setSubscription = useSetPluginSubscription(client);
  const [openId, setOpenId] = useState<number | null>(null);

  const listed = plugins.data ?? [];
  const rows = subscriptions.data ?? [];
  const subscribed = new Set(rows.map((row) => row.plugin_id));
  const open = listed.find((plugin) => plugin.id === openId) ?? null;

  return (
    <QueryState
      read={combinedRead(plugins, subscriptions)}
      loading={<p className="text-muted-foreground">Cargando catálogos...</p>}
      failure="No se pudieron cargar los catálogos globales."
    >
      <div className="flex flex-col gap-6">
        <div>
          <h1 className="text-2xl font-bold">Catálogos Globales</h1>
          <p className="text-muted-foreground">
            Sincroniza tu negocio con bases de datos universales de productos y proveedores.
          </p>
        </div>
        <PluginGallery
          entries={listed}
          isInstalled={(plugin) => subscribed.has(plugin.id)}
          installedCount={rows.length}
          installedTab="Instaladas"
          allTab="Todas"
          emptyText="No tienes ningún catálogo instalado."
          keyOf={(plugin) => plugin.id}
          iconOf={() => Puzzle}
          onReadMore={(plugin) => setOpenId(plugin.id)}
        />
        <PluginDetailsDialog
          plugin={open}
          noun="plugin"
          installed={open !== null && subscribed.has(open.id)}
          switchLabel="Suscripción"
          onToggle={() => {
            if (!open) return;
            void setSubscription
              .mutateAsync({ businessId, pluginId: open.id, active: !subscribed.has(open.id) })
              .catch(() => undefined);
          }}
          onClose={() => setOpenId(null)}
        />
      </div>
    </QueryState>
  );
}

export function IntegrationsPage() {
  const businessId = useTerminalStore((store) => store.terminalData?.businessId);
  if (!businessId) return null;
  return <GlobalCatalogsView client={supabase} businessId={businessId} />;
}
