import { InfoIcon, SlidersHorizontalIcon } from "lucide-react";
import { useEffect, useState } from "react";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Tooltip, TooltipContent, TooltipProvider, TooltipTrigger } from "@/ui/tooltip";
import { BranchToolbar, type BranchToolbarProps } from "./branch-toolbar";

export function InventoryPageHeader() {
  return (
    <div className="space-y-1">
      <div className="flex items-center gap-2">
        <h1 className="text-2xl font-bold">Inventario</h1>
        <TooltipProvider>
          <Tooltip>
            <TooltipTrigger asChild>
              <Button variant="ghost" size="icon" aria-label="Información de estados de inventario">
                <InfoIcon />
              </Button>
            </TooltipTrigger>
            <TooltipContent className="max-w-xs">
              Los productos <strong>activos</strong> registran compras, ventas y movimientos de
              stock. Los productos <strong>inactivos</strong> no registran nuevos movimientos ni
              ventas/compras, quedando congelados en su estado actual.
            </TooltipContent>
          </Tooltip>
        </TooltipProvider>
      </div>
      <p className="text-muted-foreground">
        Gestiona el stock físico de tus productos por sucursal.
      </p>
    </div>
  );
}

const SEARCH_DELAY_MS = 500;

export interface InventoryToolbarProps extends BranchToolbarProps {
  search: string;
  onSearchChange: (search: string) => void;
  onBatchAdjust: () => void;
}

export function InventoryToolbar({
  search,
  onSearchChange,
  onBatchAdjust,
  ...toolbar
}: InventoryToolbarProps) {
  const [text, setText] = useState(search);
  const [screenSearch, setScreenSearch] = useState(search);
  // The screen's search changed (a reset): the box takes it.
  if (screenSearch !== search) {
    setScreenSearch(search);
    setText(search);
  }

  useEffect(() => {
    const timer = setTimeout(() => {
      if (text !== search) onSearchChange(text);
    }, SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [text, search, onSearchChange]);

  return (
    <BranchToolbar
      {...toolbar}
      refreshLabel="Refrescar inventario"
      action={{ icon: <SlidersHorizontalIcon />, label: "Ajuste de stock", onClick: onBatchAdjust }}
      filter={
        <Input
          className="max-w-xs"
          value={text}
          onChange={(event) => setText(event.target.value)}
          placeholder="Buscar en inventario..."
          disabled={!toolbar.selectedBranchId}
        />
      }
    />
  );
}
