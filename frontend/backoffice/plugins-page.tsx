// "Plugins de Negocio": the business switches optional modules on and off. A module changes
// what the point of sale offers, so switching one empties the cart on the sales screen.
import { Check, ExternalLink } from "lucide-react";
import { useState } from "react";
import { supabase } from "@/data/client";
import { type PluginCatalogEntry, pluginCatalog } from "@/data/plugins/catalog";
import { useBusinessModules, useUpsertBusinessModule } from "@/data/plugins/hooks";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useCartStore } from "@/pos";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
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

export const CLEAR_CART_EVENT = "pos-clear-cart";

export function PluginsPage() {
  const businessId = useTerminalStore((state) => state.terminalData?.businessId);
  if (!businessId) return null;
  return <BusinessPluginsView businessId={businessId} />;
}

export function BusinessPluginsView({ businessId }: { businessId: number }) {
  const modules = useBusinessModules(supabase, businessId);
  const upsert = useUpsertBusinessModule(supabase);
  const [detailCode, setDetailCode] = useState<string | null>(null);
  const [awaitingCartConsent, setAwaitingCartConsent] = useState<PluginCatalogEntry | null>(null);

  if (modules.isLoading)
    return <p className="p-8 text-muted-foreground">Cargando complementos...</p>;
  const installed = new Set(
    (modules.data ?? []).filter((row) => row.is_active).map((row) => row.plugin_code),
  );
  const installedEntries = pluginCatalog.filter((entry) => installed.has(entry.plugin_code));
  const detail = pluginCatalog.find((entry) => entry.plugin_code === detailCode) ?? null;

  // Switching empties the point of sale's cart: lines already rung up are not lost unasked.
  function requestToggle(entry: PluginCatalogEntry) {
    if (Object.keys(useCartStore.getState().cart).length > 0) setAwaitingCartConsent(entry);
    else void toggle(entry);
  }

  async function toggle(entry: PluginCatalogEntry) {
    try {
      await upsert.mutateAsync({
        businessId,
        pluginCode: entry.plugin_code,
        isActive: !installed.has(entry.plugin_code),
        settings: {},
      });
    } catch {
      // The switch shows the stored state again; nothing else is reported.
      return;
    }
    window.dispatchEvent(new Event(CLEAR_CART_EVENT));
  }

  const grid = "grid gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4";
  return (
    <div className="grid gap-6 p-4">
      <div>
        <h1 className="text-2xl font-bold">Plugins de Negocio</h1>
        <p className="text-muted-foreground">
          Activa o desactiva módulos especializados para extender las capacidades de tu punto de
          venta.
        </p>
      </div>
      <Tabs defaultValue="all">
        <TabsList>
          <TabsTrigger value="installed">Instalados ({installed.size})</TabsTrigger>
          <TabsTrigger value="all">Todos ({pluginCatalog.length})</TabsTrigger>
        </TabsList>
        <TabsContent value="installed">
          {installed.size === 0 ? (
            <p className="rounded-lg border border-dashed p-8 text-center text-muted-foreground">
              No tienes ningún módulo instalado.
            </p>
          ) : (
            <div className={grid}>
              {installedEntries.map((entry) => (
                <ModuleCard
                  key={entry.plugin_code}
                  entry={entry}
                  active
                  onReadMore={() => setDetailCode(entry.plugin_code)}
                />
              ))}
            </div>
          )}
        </TabsContent>
        <TabsContent value="all">
          <div className={grid}>
            {pluginCatalog.map((entry) => (
              <ModuleCard
                key={entry.plugin_code}
                entry={entry}
                active={installed.has(entry.plugin_code)}
                onReadMore={() => setDetailCode(entry.plugin_code)}
              />
            ))}
          </div>
        </TabsContent>
      </Tabs>
      {detail && (
        <ModuleDetailsDialog
          entry={detail}
          installed={installed.has(detail.plugin_code)}
          onToggle={() => requestToggle(detail)}
          onClose={() => setDetailCode(null)}
        />
      )}
      <Dialog
        open={awaitingCartConsent !== null}
        onOpenChange={(open) => !open && setAwaitingCartConsent(null)}
      >
        <DialogContent className="sm:max-w-[420px]">
          <DialogHeader>
            <DialogTitle>¿Vaciar el carrito?</DialogTitle>
            <DialogDescription>
              El carrito del punto de venta tiene productos. Al cambiar este módulo se vaciará.
            </DialogDescription>
          </DialogHeader>
          <DialogFooter>
            <Button variant="outline" onClick={() => setAwaitingCartConsent(null)}>
              Cancelar
            </Button>
            <Button
              onClick={() => {
                if (awaitingCartConsent) void toggle(awaitingCartConsent);
                setAwaitingCartConsent(null);
              }}
            >
              Vaciar y continuar
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  );
}

// The card of a module: its picture (or its icon), whether it is installed, its name, a
// short description and the button that opens its details.
export function ModuleCard({
  entry,
  active,
  onReadMore,
}: {
  entry: PluginCatalogEntry;
  active: boolean;
  onReadMore(): void;
}) {
  const Icon = entry.icon;
  return (
    <Card className="overflow-hidden pt-0">
      <div className="relative h-32">
        {entry.preview_url ? (
          <img src={entry.preview_url} alt={entry.name} className="size-full object-cover" />
        ) : (
          <div className="flex size-full items-center justify-center bg-primary/10 text-primary">
            <Icon className="size-12" />
          </div>
        )}
        {active && (
          <Badge className="absolute top-2 right-2 bg-green-600 text-white">
            <Check className="size-3" /> Instalado
          </Badge>
        )}
      </div>
      <CardHeader>
        <CardTitle>{entry.name}</CardTitle>
        <CardDescription className="line-clamp-3">{entry.description}</CardDescription>
      </CardHeader>
      <CardContent>
        <Button variant="outline" className="w-full" onClick={onReadMore}>
          <ExternalLink /> Leer más
        </Button>
      </CardContent>
    </Card>
  );
}

function ModuleDetailsDialog({
  entry,
  installed,
  onToggle,
  onClose,
}: {
  entry: PluginCatalogEntry;
  installed: boolean;
  onToggle(): void;
  onClose(): void;
}) {
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent className="max-h-[90vh] overflow-y-auto sm:max-w-[500px]">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            {entry.name}
            {installed && <Badge className="bg-green-600 text-white"> Activo</Badge>}
          </DialogTitle>
          <DialogDescription>{entry.description}</DialogDescription>
        </DialogHeader>
        {entry.preview_url && (
          <img src={entry.preview_url} alt="Preview" className="rounded-md border" />
        )}
        <div className="flex items-center justify-between gap-4 rounded-md border p-4">
          <div>
            <p className="font-medium">{installed ? "Módulo Activado" : "Módulo Desactivado"}</p>
            <p className="text-sm text-muted-foreground">
              {installed
                ? "Este módulo está funcionando en tu comercio."
                : "Activa este módulo para empezar a usarlo."}
            </p>
          </div>
          <Switch
            checked={installed}
            onCheckedChange={onToggle}
            aria-label={installed ? "Módulo Activado" : "Módulo Desactivado"}
          />
        </div>
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cerrar
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
