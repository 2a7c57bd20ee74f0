// Search box, kind and category filters, and the buttons that add items.
import { Plus, Search } from "lucide-react";
import { useEffect, useEffectEvent, useState } from "react";
import type { ItemCategory, ItemKind } from "@/data/catalog/types";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import type { CatalogSearchKey } from "./catalog-search";

const ALL = "all";
export const SEARCH_DEBOUNCE_MS = 500;

export interface CatalogToolbarProps {
  search: string;
  categoryFilter: string;
  kindFilter: string;
  handleFilterChange: (key: CatalogSearchKey, value: string) => void;
  categories: readonly ItemCategory[];
  kinds: readonly ItemKind[];
  onNewProduct: () => void;
  onBatchInsert: () => void;
}

// A filter menu over a list of named entries; its first choice, "all", clears the filter.
function FilterSelect({
  label,
  allText,
  className,
  value,
  options,
  onChange,
}: {
  label: string;
  allText: string;
  className: string;
  value: string;
  options: readonly { id: number; name: string }[];
  onChange: (value: string) => void;
}) {
  return (
    <Select value={value || ALL} onValueChange={(next) => onChange(next === ALL ? "" : next)}>
      <SelectTrigger className={className} aria-label={label}>
        <SelectValue placeholder={allText} />
      </SelectTrigger>
      <SelectContent>
        <SelectItem value={ALL}>{allText}</SelectItem>
        {options.map((option) => (
          <SelectItem key={option.id} value={String(option.id)}>
            {option.name}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

export function CatalogToolbar({
  search,
  categoryFilter,
  kindFilter,
  handleFilterChange,
  categories,
  kinds,
  onNewProduct,
  onBatchInsert,
}: CatalogToolbarProps) {
  const [text, setText] = useState(search);
  const [routeSearch, setRouteSearch] = useState(search);
  if (search !== routeSearch) {
    setRouteSearch(search);
    setText(search);
  }

  // Only the text and the address restart the wait, not a new handler on a later render.
  const applySearch = useEffectEvent((value: string) => handleFilterChange("search", value));
  useEffect(() => {
    if (text === search) return;
    const timer = setTimeout(() => applySearch(text), SEARCH_DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [text, search]);

  return (
    <div className="flex flex-wrap items-center gap-2">
      <div className="relative min-w-56 flex-1">
        <Search className="absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground" />
        <Input
          aria-label="Buscar artículo"
          placeholder="Buscar artículo..."
          className="pl-8"
          value={text}
          onChange={(event) => setText(event.target.value)}
        />
      </div>
      <FilterSelect
        label="Tipo"
        allText="Todos los tipos"
        className="w-44"
        value={kindFilter}
        options={kinds}
        onChange={(value) => handleFilterChange("kind", value)}
      />
      <FilterSelect
        label="Categoría"
        allText="Todas las categorías"
        className="w-48"
        value={categoryFilter}
        options={categories}
        onChange={(value) => handleFilterChange("category", value)}
      />
      <Button variant="outline" onClick={onBatchInsert}>
        Inserción Múltiple
      </Button>
      <Button onClick={onNewProduct}>
        <Plus /> Nuevo Artículo
      </Button>
    </div>
  );
}
