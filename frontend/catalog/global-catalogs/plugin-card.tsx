// The card of one catalog plugin: its picture, whether it is installed, its name, a short
// description and the button that opens its details.
import { Check, Puzzle } from "lucide-react";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { Card } from "@/ui/card";

export interface PluginCardEntry {
  name: string;
  description: string | null;
  preview_url: string | null;
}

export function PluginCard({
  plugin,
  isActive,
  onReadMore,
}: {
  plugin: PluginCardEntry;
  isActive: boolean;
  onReadMore: () => void;
}) {
  return (
    <Card className="gap-0 overflow-hidden p-0">
      <div className="relative flex aspect-video items-center justify-center bg-muted">
        {plugin.preview_url ? (
          <img src={plugin.preview_url} alt={plugin.name} className="size-full object-cover" />
        ) : (
          <Puzzle className="size-10 text-muted-foreground" />
        )}
        {isActive && (
          <Badge className="absolute top-2 right-2 bg-green-600 text-white">
            <Check className="size-3" /> Instalado
          </Badge>
        )}
      </div>
      <div className="flex flex-1 flex-col gap-2 p-4">
        <h3 className="font-semibold">{plugin.name}</h3>
        <p className="line-clamp-3 text-sm text-muted-foreground">{plugin.description}</p>
        <Button variant="outline" className="mt-auto" onClick={onReadMore}>
          {" Leer más"}
        </Button>
      </div>
    </Card>
  );
}
