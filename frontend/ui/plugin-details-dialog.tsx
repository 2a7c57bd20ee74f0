// The details of one add-on with the switch that installs or removes it. `noun` names the kind
// of add-on in the switch's texts ("módulo", "plugin").
import { CheckCircle2 } from "lucide-react";
import { Badge } from "./badge";
import { Button } from "./button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "./dialog";
import type { PluginCardEntry } from "./plugin-gallery";
import { Switch } from "./switch";

export function PluginDetailsDialog({
  plugin,
  noun,
  installed,
  switchLabel,
  onToggle,
  onClose,
}: {
  plugin: PluginCardEntry | null;
  noun: string;
  installed: boolean;
  // The switch's own name where it is not the state it shows.
  switchLabel?: string;
  onToggle: () => void;
  onClose: () => void;
}) {
  const Noun = noun.charAt(0).toUpperCase() + noun.slice(1);
  const state = installed ? `${Noun} Activado` : `${Noun} Desactivado`;
  return (
    <Dialog open={plugin !== null} onOpenChange={(open) => !open && onClose()}>
      {plugin && (
        <DialogContent className="flex max-h-[90vh] flex-col sm:max-w-[500px]">
          <DialogHeader>
            <DialogTitle className="flex items-center gap-2">
              {plugin.name}
              {installed && (
                <Badge className="bg-green-600 text-white">
                  <CheckCircle2 className="size-3" /> Activo
                </Badge>
              )}
            </DialogTitle>
            <DialogDescription>{plugin.description}</DialogDescription>
          </DialogHeader>
          <div className="flex min-h-0 flex-col gap-4 overflow-y-auto">
            {plugin.preview_url && (
              <img src={plugin.preview_url} alt={plugin.name} className="w-full rounded-md" />
            )}
            <div className="flex items-center justify-between gap-4 rounded-md border p-4">
              <div>
                <p className="font-medium">{state}</p>
                <p className="text-sm text-muted-foreground">
                  {installed
                    ? `Este ${noun} está funcionando en tu comercio.`
                    : `Activa este ${noun} para empezar a usarlo.`}
                </p>
              </div>
              <Switch
                checked={installed}
                onCheckedChange={onToggle}
                aria-label={switchLabel ?? state}
              />
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={onClose}>
              Cerrar
            </Button>
          </DialogFooter>
        </DialogContent>
      )}
    </Dialog>
  );
}
