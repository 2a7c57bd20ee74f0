// Global catalogs: shared product databases a business subscribes to, switched on and off
// from their details.
import { CheckCircle2 } from "lucide-react";
import { useState } from "react";
import { supabase, type BackendClient } from "@/data/client";
import {
  useBusinessPluginSubscriptions,
  useGlobalPlugins,
  useSetPluginSubscription,
} from "@/data/plugins/hooks";
import type { GlobalPlugin } from "@/data/plugins/types";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { Switch } from "@/ui/switch";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { PluginCard } from "./plugin-card";

const GRID = "grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4";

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

  if (plugins.isLoading || subscriptions.isLoading) {
    return <p className="text-muted-foreground">Cargando catálogos...</p>;
  }
  const listed = plugins.data ?? [];
  const rows = subscriptions.data ?? [];
  const subscribed = new Set(rows.map((row) => row.plugin_id));
  const installed = listed.filter((plugin) => subscribed.has(plugin.id));
  const open = listed.find((plugin) => plugin.id === openId) ?? null;

  const cards = (entries: readonly GlobalPlugin[]) => (
    <div className={GRID}>
      {entries.map((plugin) => (
        <PluginCard
          key={plugin.id}
          plugin={plugin}
          isActive={subscribed.has(plugin.id)}
          onReadMore={() => setOpenId(plugin.id)}
        />
      ))}
    </div>
  );

  return (
    <div className="flex flex-col gap-6">
      <div>
        <h1 className="text-2xl font-bold">Catálogos Globales</h1>
        <p className="text-muted-foreground">
          Sincroniza tu negocio con bases de datos universales de productos y proveedores.
        </p>
      </div>
      <Tabs defaultValue="all">
        <TabsList>
          <TabsTrigger value="installed">{`Instaladas (${String(rows.length)})`}</TabsTrigger>
          <TabsTrigger value="all">{`Todas (${String(listed.length)})`}</TabsTrigger>
        </TabsList>
        <TabsContent value="installed">
          {rows.length === 0 ? (
            <div className="rounded-xl border border-dashed p-10 text-center text-muted-foreground">
              No tienes ningún catálogo instalado.
            </div>
          ) : (
            cards(installed)
          )}
        </TabsContent>
        <TabsContent value="all">{cards(listed)}</TabsContent>
      </Tabs>
      <Dialog
        open={open !== null}
        onOpenChange={(isOpen) => {
          if (!isOpen) setOpenId(null);
        }}
      >
        {open && (
          <DialogContent className="flex max-h-[90vh] flex-col sm:max-w-[500px]">
            <DialogHeader>
              <DialogTitle className="flex items-center gap-2">
                {open.name}
                {subscribed.has(open.id) && (
                  <Badge className="bg-green-600 text-white">
                    <CheckCircle2 className="size-3" /> Activo
                  </Badge>
                )}
              </DialogTitle>
              <DialogDescription>{open.description}</DialogDescription>
            </DialogHeader>
            <div className="flex min-h-0 flex-col gap-4 overflow-y-auto">
              {open.preview_url && (
                <img src={open.preview_url} alt={open.name} className="w-full rounded-md" />
              )}
              <div className="flex items-center justify-between gap-4 rounded-md border p-4">
                <div>
                  <p className="font-medium">
                    {subscribed.has(open.id) ? "Plugin Activado" : "Plugin Desactivado"}
                  </p>
                  <p className="text-sm text-muted-foreground">
                    {subscribed.has(open.id)
                      ? "Este plugin está funcionando en tu comercio."
                      : "Activa este plugin para empezar a usarlo."}
                  </p>
                </div>
                <Switch
                  aria-label="Suscripción"
                  checked={subscribed.has(open.id)}
                  onCheckedChange={() =>
                    void setSubscription
                      .mutateAsync({
                        businessId,
                        pluginId: open.id,
                        active: !subscribed.has(open.id),
                      })
                      .catch(() => undefined)
                  }
                />
              </div>
            </div>
            <DialogFooter>
              <Button variant="outline" onClick={() => setOpenId(null)}>
                Cerrar
              </Button>
            </DialogFooter>
          </DialogContent>
        )}
      </Dialog>
    </div>
  );
}

export function IntegrationsPage() {
  const businessId = useTerminalStore((store) => store.terminalData?.businessId);
  if (!businessId) return null;
  return <GlobalCatalogsView client={supabase} businessId={businessId} />;
}
