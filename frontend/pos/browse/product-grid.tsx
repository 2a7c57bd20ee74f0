// The product browser: the category bar and a virtualised grid or list that renders only the
// rows in view (and two on each side), loading pages of 50 as the last row comes into view.
import { useVirtualizer } from "@tanstack/react-virtual";
import { Plus } from "lucide-react";
import { memo, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { ItemCategory, ShopCategoryFilter, ShopProduct } from "@/data/catalog/types";
import { Badge } from "@/ui/badge";
import { Button } from "@/ui/button";
import { QueryState, type ReadState } from "@/ui/query-state";
import type { CartItem } from "../cart/types";
import { formatPesos } from "@/data/domain";
import { ProductPicture } from "../product-picture";
import { GRID_GAP, gridColumns, rowCount, rowHeightEstimate } from "./grid-layout";

function CategoryBar({
  categories,
  selected,
  onSelect,
}: {
  categories: ItemCategory[];
  selected: ShopCategoryFilter;
  onSelect: (filter: ShopCategoryFilter) => void;
}) {
  const entries: { filter: ShopCategoryFilter; name: string }[] = [
    { filter: "ALL", name: "Todos" },
    { filter: "COMBOS", name: "Combos" },
    ...categories
      .filter((category) => category.is_active)
      .sort((a, b) => a.name.localeCompare(b.name, "es"))
      .map((category) => ({ filter: category.id, name: category.name })),
  ];
  return (
    <div className="flex gap-2 overflow-x-auto px-3 py-2" role="toolbar" aria-label="Categorías">
      {entries.map(({ filter, name }) => (
        <Button
          key={String(filter)}
          size="sm"
          variant={filter === selected ? "default" : "outline"}
          className="rounded-full"
          aria-pressed={filter === selected}
          onClick={() => onSelect(filter)}
        >
          {name}
        </Button>
      ))}
    </div>
  );
}

function ProductBadges({ product, both }: { product: ShopProduct; both: boolean }) {
  const variants = product.variant_groups.length > 0;
  const open = Boolean(product.allow_open_price);
  if (both) {
    return (
      <>
        {variants && <Badge variant="secondary">Variantes</Badge>}
        {open && <Badge variant="secondary">Precio Libre</Badge>}
      </>
    );
  }
  if (open) return <Badge variant="secondary">Precio Libre</Badge>;
  return variants ? <Badge variant="secondary">Variantes</Badge> : null;
}

const ProductTile = memo(function ProductTile({
  product,
  mode,
  onAdd,
}: {
  product: ShopProduct;
  mode: "grid" | "list";
  onAdd: (item: CartItem) => void;
}) {
  if (mode === "list") {
    return (
      <button
        type="button"
        onClick={() => onAdd(product)}
        className="flex h-full items-center gap-3 rounded-lg border bg-card px-3 text-left hover:bg-accent"
      >
        <ProductPicture item={product} className="size-14 shrink-0" />
        <span className="min-w-0 flex-1">
          <span className="block truncate font-medium" title={product.name}>
            {product.name}
          </span>
          <span className="flex gap-1">
            <ProductBadges product={product} both />
          </span>
        </span>
        <span className="font-semibold">{formatPesos(product.price)}</span>
        <Plus className="size-5 text-primary" />
      </button>
    );
  }
  return (
    <button
      type="button"
      onClick={() => onAdd(product)}
      className="relative flex h-full flex-col gap-2 overflow-hidden rounded-lg border bg-card p-2 text-left hover:bg-accent"
    >
      <span className="absolute top-2 right-2 z-10">
        <ProductBadges product={product} both={false} />
      </span>
      <ProductPicture item={product} className="min-h-0 w-full flex-1" />
      <span className="line-clamp-2 font-medium break-words" title={product.name}>
        {product.name}
      </span>
      <span className="mt-auto flex items-center justify-between">
        <span className="font-semibold">{formatPesos(product.price)}</span>
        <Plus className="size-5 text-primary" />
      </span>
    </button>
  );
});

interface ProductRowsProps {
  products: ShopProduct[];
  mode: "grid" | "list";
  onAdd: (item: CartItem) => void;
  hasNextPage: boolean;
  isFetchingNextPage: boolean;
  fetchNextPage: () => unknown;
}

// Kept apart from the screen so that cart changes, which re-render the screen, leave the
// rendered rows alone.
const ProductRows = memo(function ProductRows({
  products,
  mode,
  onAdd,
  hasNextPage,
  isFetchingNextPage,
  fetchNextPage,
}: ProductRowsProps) {
  // The virtualizer is one mutable object whose methods answer anew after each scroll: the React
  // Compiler must not memoise what this component reads from it.
  "use no memo";
  const scrollRef = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const element = scrollRef.current;
    if (!element) return;
    setWidth(element.clientWidth);
    const observer = new ResizeObserver(([entry]) => {
      if (entry) setWidth(entry.contentRect.width);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const columns = gridColumns(width, mode);
  const rows = rowCount(products.length, columns);
  // The lint reports the hook even in an opted-out component; nothing it returns reaches a
  // memoised child (the tiles get the product alone).
  // eslint-disable-next-line react-hooks/incompatible-library -- handled by "use no memo"
  const virtualizer = useVirtualizer({
    count: rows,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => rowHeightEstimate(mode),
    overscan: 2,
  });
  const virtualRows = virtualizer.getVirtualItems();
  const lastRendered = virtualRows.at(-1)?.index;

  useEffect(() => {
    if (lastRendered === rows - 1 && hasNextPage && !isFetchingNextPage) void fetchNextPage();
  }, [lastRendered, rows, hasNextPage, isFetchingNextPage, fetchNextPage]);

  return (
    <div
      ref={scrollRef}
      className="min-h-0 flex-1 overflow-y-auto px-3"
      data-testid="product-scroll"
    >
      <div className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {virtualRows.map((row) => (
          <div
            key={row.key}
            className="absolute top-0 left-0 grid w-full"
            style={{
              transform: `translateY(${String(row.start)}px)`,
              height: row.size - GRID_GAP,
              gap: GRID_GAP,
              gridTemplateColumns:
                mode === "grid" ? `repeat(${String(columns)}, minmax(0, 1fr))` : "1fr",
            }}
          >
            {products.slice(row.index * columns, (row.index + 1) * columns).map((product) => (
              <ProductTile key={product.id} product={product} mode={mode} onAdd={onAdd} />
            ))}
          </div>
        ))}
      </div>
      {isFetchingNextPage && (
        <p className="py-3 text-center text-sm text-muted-foreground">Cargando más artículos...</p>
      )}
    </div>
  );
});

export interface ProductGridProps extends ProductRowsProps {
  categories: ItemCategory[];
  selectedCategory: ShopCategoryFilter;
  onSelectCategory: (filter: ShopCategoryFilter) => void;
  /** The read of the products' pages. */
  read: ReadState;
}

export function ProductGrid({
  categories,
  selectedCategory,
  onSelectCategory,
  read,
  ...rows
}: ProductGridProps) {
  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <CategoryBar
        categories={categories}
        selected={selectedCategory}
        onSelect={onSelectCategory}
      />
      {/* A cashier must never take a failed read for a shop without products; products
          already listed stay on screen when a later page fails. */}
      <QueryState
        read={{ ...read, isError: read.isError && rows.products.length === 0 }}
        loading={<p className="p-6 text-center text-muted-foreground">Cargando catálogo...</p>}
        failure="No se pudieron cargar los artículos."
        isEmpty={rows.products.length === 0}
        empty={
          <p className="p-6 text-center text-muted-foreground">No se encontraron artículos.</p>
        }
      >
        <ProductRows {...rows} />
      </QueryState>
    </div>
  );
}
