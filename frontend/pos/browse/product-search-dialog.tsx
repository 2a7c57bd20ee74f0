// Search over the shop's catalog and, when the business holds it, the global catalog. The
// dialog stays open after a pick, so several products can be chosen in a row.
import { Search } from "lucide-react";
import { useEffect, useState } from "react";
import { supabase } from "@/data/client";
import { useShopProductSearch } from "@/data/catalog/hooks";
import { searchGlobalItems } from "@/data/catalog/service";
import type { GlobalItem, ShopProduct } from "@/data/catalog/types";
import { useBusinessPluginSubscriptions } from "@/data/plugins/hooks";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "@/ui/dialog";
import { Input } from "@/ui/input";
import { mergeClassNames } from "@/ui/merge-class-names";
import type { CartItem } from "../cart/types";
import { formatPesos } from "@/data/domain";
import { ProductPicture } from "../product-picture";
import { useViewMode } from "../view-mode";
import {
  findByExactBarcode,
  globalCartItem,
  orderGlobalResults,
  orderLocalResults,
  productBarcode,
} from "./search-order";

const GLOBAL_PLUGIN_ID = 1;
const DEBOUNCE_MS = 400;

export interface ProductSearchDialogProps {
  open: boolean;
  onClose: () => void;
  onSelect: (item: CartItem) => void;
  businessId: number;
  shopId: number;
}

export function ProductSearchDialog({
  open,
  onClose,
  onSelect,
  businessId,
  shopId,
}: ProductSearchDialogProps) {
  const [typed, setTyped] = useState("");
  const [query, setQuery] = useState("");
  // The global results and the text they answer; a failed search keeps the earlier ones.
  const [globalAnswer, setGlobalAnswer] = useState<{ query: string; results: GlobalItem[] }>({
    query: "",
    results: [],
  });
  const globalResults = globalAnswer.results;
  const viewMode = useViewMode();

  // Every opening starts clean.
  const [wasOpen, setWasOpen] = useState(open);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) {
      setTyped("");
      setQuery("");
      setGlobalAnswer({ query: "", results: [] });
    }
  }

  useEffect(() => {
    const timer = setTimeout(() => setQuery(typed.trim()), DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [typed]);

  const local = useShopProductSearch(supabase, shopId, query, open && query.length >= 2);
  const subscriptions = useBusinessPluginSubscriptions(supabase, businessId);
  const hasGlobalCatalog = (subscriptions.data ?? []).some(
    (subscription) => subscription.plugin_id === GLOBAL_PLUGIN_ID,
  );

  const searchesGlobal = open && hasGlobalCatalog && query.length >= 3;
  const globalLoading = searchesGlobal && globalAnswer.query !== query;
  useEffect(() => {
    if (!searchesGlobal) return;
    let current = true;
    searchGlobalItems(supabase, { searchQuery: query, pluginId: GLOBAL_PLUGIN_ID, limit: 20 })
      .then((results) => {
        if (current) setGlobalAnswer({ query, results });
      })
      .catch((failure: unknown) => {
        console.error("Error buscando en el catálogo global:", failure);
        if (current) setGlobalAnswer((previous) => ({ ...previous, query }));
      });
    return () => {
      current = false;
    };
  }, [searchesGlobal, query]);

  const localResults = orderLocalResults(local.data ?? [], query);
  const globals = orderGlobalResults(globalResults, localResults, query);
  const localLoading = local.isFetching;

  const chooseGlobal = (item: GlobalItem) => onSelect(globalCartItem(item));

  const handleEnter = () => {
    const text = typed.trim();
    if (text === "") return;
    setQuery(text);
    const localMatch = findByExactBarcode<ShopProduct>(
      local.data ?? [],
      text,
      (product) => product.global_item?.barcode,
    );
    if (localMatch) {
      onSelect(localMatch);
      return;
    }
    const globalMatch = findByExactBarcode(globalResults, text);
    if (globalMatch) chooseGlobal(globalMatch);
  };

  const twoColumns = viewMode === "grid";
  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="flex max-h-[85vh] max-w-3xl flex-col">
        <DialogTitle className="sr-only">Buscar artículo</DialogTitle>
        <DialogDescription className="sr-only">
          Buscá en el catálogo del local y en el catálogo global
        </DialogDescription>
        <div className="relative">
          <Search className="absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            autoFocus
            className="pl-9"
            placeholder="Buscar por nombre o código de barras..."
            value={typed}
            onChange={(event) => setTyped(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") handleEnter();
            }}
          />
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto">
          {typed.trim() === "" ? (
            <div className="flex flex-col items-center gap-2 py-10 text-muted-foreground">
              <Search className="size-8" />
              Escribe para buscar artículos
            </div>
          ) : (
            <>
              <section>
                <h3 className="py-2 font-semibold">
                  Catálogo Local{localLoading && " (buscando...)"}
                </h3>
                <div className={mergeClassNames("grid gap-2", twoColumns && "md:grid-cols-2")}>
                  {localResults.map((product) => (
                    <button
                      type="button"
                      key={product.id}
                      onClick={() => onSelect(product)}
                      className="flex items-center gap-3 rounded-md border p-2 text-left hover:bg-accent"
                    >
                      <ProductPicture item={product} className="size-12 shrink-0" />
                      <span className="min-w-0 flex-1">
                        <span className="block truncate font-medium" title={product.name}>
                          {product.name}
                        </span>
                        <span className="block text-xs text-muted-foreground">
                          {productBarcode(product) ?? "Sin código"}
                        </span>
                      </span>
                      <span className="font-semibold">{formatPesos(product.price)}</span>
                    </button>
                  ))}
                </div>
              </section>
              {hasGlobalCatalog && (
                <section>
                  <h3 className="py-2 font-semibold text-blue-700">
                    Catálogo Global{globalLoading && " (buscando...)"}
                  </h3>
                  <div className="grid gap-2">
                    {globals.map((item) => (
                      <button
                        type="button"
                        key={item.id}
                        onClick={() => chooseGlobal(item)}
                        className="flex items-center gap-3 rounded-md border border-blue-200 p-2 text-left hover:bg-blue-50"
                      >
                        <ProductPicture
                          item={{ name: item.name, barcode: item.barcode }}
                          className="size-12 shrink-0"
                        />
                        <span className="min-w-0 flex-1">
                          <span className="block truncate font-medium" title={item.name}>
                            {item.name}
                          </span>
                          <span className="block text-xs text-muted-foreground">
                            {item.barcode ?? "Sin código"}
                          </span>
                        </span>
                        <span className="font-semibold">
                          {formatPesos(item.suggested_price ?? 0)}
                        </span>
                      </button>
                    ))}
                  </div>
                </section>
              )}
              {localResults.length === 0 &&
                globals.length === 0 &&
                !localLoading &&
                !globalLoading && (
                  <p className="py-6 text-center text-muted-foreground">
                    No se encontraron resultados para "{typed.trim()}".
                  </p>
                )}
            </>
          )}
        </div>
      </DialogContent>
    </Dialog>
  );
}
