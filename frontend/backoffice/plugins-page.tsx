// "Plugins de Negocio": the business switches optional modules on and off. A module changes
// what the point of sale offers, so switching one empties the cart on the sales screen.
import { useState } from "react";
import { supabase } from "@/data/client";
import { type PluginCatalogEntry, pluginCatalog } from "@/data/plugins/catalog";
import { useBusinessModules, useUpsertBusinessModule } from "@/data/plugins/hooks";
import { useTerminalStore } from "@/data/stores/terminal-store";
import { useCartStore } from "@/pos";
import { Button } from "@/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/ui/dialog";
import { PluginDetailsDialog } from "@/ui/plugin-details-dialog";
import { PluginGallery } from "@/ui/plugin-gallery";
import { QueryState } from "@/ui/query-state";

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

  const installed = new Set(
    (modules.data ?? []).filter((row) => row.is_active).map((row) => row.plugin_code),
  );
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

  return (
    <QueryState
      read={modules}
      loading={<p className="p-8 text-muted-foreground">Cargando complementos...</p>}
      failure="No se pudieron cargar los módulos del negocio."
    >
      <div className="grid gap-6 p-4">
        <div>
          <h1 className="text-2xl font-bold">Plugins de Negocio</h1>
          <p className="text-muted-foreground">
            Activa o desactiva módulos especializados para extender las capacidades de tu punto de
            venta.
          </p>
        </div>
        <PluginGallery
          entries={pluginCatalog}
          isInstalled={(entry) => installed.has(entry.plugin_code)}
          installedCount={installed.size}
          installedTab="Instalados"
          allTab="Todos"
          emptyText="No tienes ningún módulo instalado."
          keyOf={(entry) => entry.plugin_code}
          iconOf={(entry) => entry.icon}
          onReadMore={(entry) => setDetailCode(entry.plugin_code)}
        />
        <PluginDetailsDialog
          plugin={detail}
          noun="módulo"
          installed={detail !== null && installed.has(detail.plugin_code)}
          onToggle={() => {
            if (detail) requestToggle(detail);
          }}
          onClose={() => setDetailCode(null)}
        />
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
    </QueryState>
  );
}
