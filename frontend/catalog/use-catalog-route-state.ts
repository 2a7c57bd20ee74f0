// Everything the catalog page needs, built from the address and the queries: the filters,
// the current page of items, the lists for the filter menus, the editor's open state, and
// the item actions.
import { useNavigate, useSearch } from "@tanstack/react-router";
import { useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import {
  useActivateItem,
  useBusinessItemsPage,
  useCategories,
  useDeactivateItem,
  useItemKinds,
} from "@/data/catalog/hooks";
import type { AdminItem } from "@/data/catalog/types";
import { getErrorMessage } from "@/data/domain";
import type { EditableItem } from "./item-editor/item-form";
import {
  catalogSearchSchema,
  idFilter,
  withFilter,
  withSort,
  type CatalogSearch,
  type CatalogSearchKey,
  type CatalogSortColumn,
} from "./catalog-search";

export function useCatalogRouteState(client: BackendClient, businessId: number) {
  const navigate = useNavigate();
  const rawSearch = useSearch({ strict: false });
  const search = catalogSearchSchema.parse(rawSearch);
  const [isDialogOpen, setIsDialogOpen] = useState(false);
  const [editingProduct, setEditingProduct] = useState<EditableItem | null>(null);

  const itemsPage = useBusinessItemsPage(client, {
    businessId,
    page: search.page,
    pageSize: search.pageSize,
    search: search.search,
    categoryId: idFilter(search.category),
    kindId: idFilter(search.kind),
    sortBy: search.sortBy,
    sortDirection: search.sortDirection,
  });
  const categories = useCategories(client, businessId);
  const kinds = useItemKinds(client);
  const deactivate = useDeactivateItem(client);
  const activate = useActivateItem(client);

  function go(next: Partial<CatalogSearch>) {
    void navigate({ to: "/dashboard/catalog", search: next as never, replace: true });
  }

  function confirmAndRun(question: string, run: () => Promise<unknown>, done: string) {
    if (!window.confirm(question)) return;
    run().then(
      () => toast.success(done),
      (error: unknown) => toast.error(getErrorMessage(error), { position: "top-center" }),
    );
  }

  return {
    ...search,
    categoryFilter: search.category,
    kindFilter: search.kind,
    totalPages: Math.ceil((itemsPage.data?.count ?? 0) / search.pageSize),
    handleFilterChange: (key: CatalogSearchKey, value: string | number | undefined) =>
      go(withFilter(search, key, value)),
    handleSortChange: (column: CatalogSortColumn, direction: "asc" | "desc") =>
      go(withSort(search, column, direction)),
    clearFilters: () => go({}),
    itemsRead: itemsPage,
    categories: categories.data ?? [],
    kinds: kinds.data ?? [],
    filteredProducts: itemsPage.data?.items ?? [],
    isDialogOpen,
    setIsDialogOpen,
    editingProduct,
    setEditingProduct,
    handleEdit: (item: AdminItem) => {
      setEditingProduct(item);
      setIsDialogOpen(true);
    },
    handleDelete: (itemId: number) =>
      confirmAndRun(
        "¿Estás seguro de que deseas deshabilitar este artículo globalmente?",
        () => deactivate.mutateAsync(itemId),
        "Artículo deshabilitado",
      ),
    handleActivate: (itemId: number) =>
      confirmAndRun(
        "¿Estás seguro de que deseas activar este artículo globalmente?",
        () => activate.mutateAsync(itemId),
        "Artículo activado",
      ),
  };
}

export type CatalogRouteState = ReturnType<typeof useCatalogRouteState>;
