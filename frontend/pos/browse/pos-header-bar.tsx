// The bar above the left panel: the search field (which opens the search dialog), the paused
// orders toggle with its count, and the view-mode menu.
import { Clock, LayoutGrid, List, Search, ShoppingCart } from "lucide-react";
import { Button } from "@/ui/button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
} from "@/ui/dropdown-menu";
import { Input } from "@/ui/input";
import { mergeClassNames } from "@/ui/merge-class-names";
import { changeViewMode, useViewMode, type ViewMode } from "../view-mode";

const viewModes: { mode: ViewMode; label: string; Icon: typeof LayoutGrid }[] = [
  { mode: "grid", label: "Iconos grandes", Icon: LayoutGrid },
  { mode: "list", label: "Detalles", Icon: List },
  { mode: "cart", label: "Solo Carrito", Icon: ShoppingCart },
];

export interface PosHeaderBarProps {
  search: string;
  onSearchChange: (text: string) => void;
  onSearchFocus: () => void;
  viewPending: boolean;
  onTogglePending: () => void;
  pendingCount: number;
}

export function PosHeaderBar({
  search,
  onSearchChange,
  onSearchFocus,
  viewPending,
  onTogglePending,
  pendingCount,
}: PosHeaderBarProps) {
  const viewMode = useViewMode();
  const CurrentIcon = viewModes.find((entry) => entry.mode === viewMode)?.Icon ?? LayoutGrid;
  return (
    <div className="flex flex-wrap items-center gap-2 border-b p-3">
      <div className="relative min-w-32 flex-1">
        <Search className="absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
        <Input
          className="rounded-full pl-9"
          placeholder="Buscar artículo..."
          value={search}
          onChange={(event) => onSearchChange(event.target.value)}
          onFocus={onSearchFocus}
          disabled={viewPending}
        />
      </div>
      <Button
        variant={viewPending ? "default" : "outline"}
        className="relative rounded-full"
        onClick={onTogglePending}
        aria-label="Órdenes en espera"
      >
        <Clock />
        {viewPending && "En Espera"}
        {pendingCount > 0 && (
          <span className="absolute -top-1 -right-1 flex size-5 items-center justify-center rounded-full bg-red-600 text-xs text-white">
            {pendingCount}
          </span>
        )}
      </Button>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button variant="outline" className="rounded-full">
            <CurrentIcon />
            Ver
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          {viewModes.map(({ mode, label, Icon }) => (
            <DropdownMenuItem
              key={mode}
              onSelect={() => changeViewMode(mode)}
              className={mergeClassNames(mode === viewMode && "font-semibold")}
            >
              <Icon />
              {label}
            </DropdownMenuItem>
          ))}
        </DropdownMenuContent>
      </DropdownMenu>
    </div>
  );
}
