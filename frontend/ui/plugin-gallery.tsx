// The add-ons a business can switch on (its modules, the global catalogs) shown as cards in
// two tabs: the installed ones and all of them.
import { Check, ExternalLink, type LucideIcon } from "lucide-react";
import { Badge } from "./badge";
import { Button } from "./button";
import { Card } from "./card";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "./tabs";

export interface PluginCardEntry {
  name: string;
  description: string | null;
  preview_url: string | null;
}

// The card of one add-on: its picture (or its icon), whether it is installed, its name, a
// short description and the button that opens its details.
function PluginCard({
  plugin,
  icon: Icon,
  isActive,
  onReadMore,
}: {
  plugin: PluginCardEntry;
  icon: LucideIcon;
  isActive: boolean;
  onReadMore: () => void;
}) {
  return (
    <Card className="gap-0 overflow-hidden p-0">
      <div className="relative flex aspect-video items-center justify-center bg-primary/10 text-primary">
        {plugin.preview_url ? (
          <img src={plugin.preview_url} alt={plugin.name} className="size-full object-cover" />
        ) : (
          <Icon className="size-12" />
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
          <ExternalLink /> Leer más
        </Button>
      </div>
    </Card>
  );
}

export function PluginGallery<T extends PluginCardEntry>({
  entries,
  keyOf,
  iconOf,
  isInstalled,
  installedCount,
  installedTab,
  allTab,
  emptyText,
  onReadMore,
}: {
  entries: readonly T[];
  keyOf: (entry: T) => string | number;
  // Shown where the entry has no picture.
  iconOf: (entry: T) => LucideIcon;
  isInstalled: (entry: T) => boolean;
  // What the installed tab counts: the business's own records, listed or not.
  installedCount: number;
  installedTab: string;
  allTab: string;
  emptyText: string;
  onReadMore: (entry: T) => void;
}) {
  const grid = (shown: readonly T[]) => (
    <div className="grid gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
      {shown.map((entry) => (
        <PluginCard
          key={keyOf(entry)}
          plugin={entry}
          icon={iconOf(entry)}
          isActive={isInstalled(entry)}
          onReadMore={() => onReadMore(entry)}
        />
      ))}
    </div>
  );
  return (
    <Tabs defaultValue="all">
      <TabsList>
        <TabsTrigger value="installed">{`${installedTab} (${String(installedCount)})`}</TabsTrigger>
        <TabsTrigger value="all">{`${allTab} (${String(entries.length)})`}</TabsTrigger>
      </TabsList>
      <TabsContent value="installed">
        {installedCount === 0 ? (
          <p className="rounded-lg border border-dashed p-8 text-center text-muted-foreground">
            {emptyText}
          </p>
        ) : (
          grid(entries.filter(isInstalled))
        )}
      </TabsContent>
      <TabsContent value="all">{grid(entries)}</TabsContent>
    </Tabs>
  );
}
