// The master catalog: the item list with its filters, the lists items refer to, the item
// editor, the batch insert, and the scanner that opens items by their code.
import { useTerminalStore } from "@/data/stores/terminal-store";
import { supabase, type BackendClient } from "@/data/client";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { useState } from "react";
import { BatchInsertDialog } from "./batch-insert/batch-insert-dialog";
import { CatalogItemsTable } from "./catalog-items-table";
import { CatalogToolbar } from "./catalog-toolbar";
import { ItemFormDialog } from "./item-editor/item-form-dialog";
import type { EditableItem } from "./item-editor/item-form";
import { CategoriesTab } from "./lists/categories-tab";
import { PriceListsTab } from "./lists/price-lists-tab";
import { VariantGroupsTab } from "./lists/variant-groups-tab";
import { useCatalogRouteState, type CatalogRouteState } from "./use-catalog-route-state";
import { useCatalogScan } from "./use-catalog-scan";

export function CatalogPageHeader() {
  return (
    <div>
      <h1 className="text-2xl font-bold">Catálogo Maestro</h1>
      <p className="text-muted-foreground">Administra los artículos de manera centralizada.</p>
    </div>
  );
}

export function CatalogView({
  client,
  businessId,
  catalogProps,
}: {
  client: BackendClient;
  businessId: number;
  catalogProps: CatalogRouteState;
}) {
  const state = catalogProps;
  const [batchOpen, setBatchOpen] = useState(false);
  const openEditor = (item: EditableItem | null) => {
    state.setEditingProduct(item);
    state.setIsDialogOpen(true);
  };

  useCatalogScan({
    enabled: !state.isDialogOpen && !batchOpen,
    client,
    businessId,
    categories: state.categories,
    onLocalItem: state.handleEdit,
    onNewItem: openEditor,
  });

  return (
    <div className="flex flex-col gap-6">
      <CatalogPageHeader />
      <Tabs defaultValue="items">
        <TabsList>
          <TabsTrigger value="items">Artículos</TabsTrigger>
          <TabsTrigger value="categories">Categorías</TabsTrigger>
          <TabsTrigger value="variants">Variantes</TabsTrigger>
          <TabsTrigger value="price-lists">Listas de precios</TabsTrigger>
        </TabsList>
        <TabsContent value="items" className="flex flex-col gap-4">
          <CatalogToolbar
            search={state.search}
            categoryFilter={state.categoryFilter}
            kindFilter={state.kindFilter}
            handleFilterChange={state.handleFilterChange}
            categories={state.categories}
            kinds={state.kinds}
            onNewProduct={() => openEditor(null)}
            onBatchInsert={() => setBatchOpen(true)}
          />
          <CatalogItemsTable
            rows={state.filteredProducts}
            read={state.itemsRead}
            filtered={!!(state.search || state.categoryFilter || state.kindFilter)}
            page={state.page}
            totalPages={state.totalPages}
            sortBy={state.sortBy}
            sortDirection={state.sortDirection}
            onSortChange={state.handleSortChange}
            handleFilterChange={state.handleFilterChange}
            clearFilters={state.clearFilters}
            handleEdit={state.handleEdit}
            handleDelete={state.handleDelete}
            handleActivate={state.handleActivate}
          />
        </TabsContent>
        <TabsContent value="categories">
          <CategoriesTab client={client} businessId={businessId} />
        </TabsContent>
        <TabsContent value="variants">
          <VariantGroupsTab client={client} businessId={businessId} />
        </TabsContent>
        <TabsContent value="price-lists">
          <PriceListsTab client={client} businessId={businessId} />
        </TabsContent>
      </Tabs>
      <ItemFormDialog
        client={client}
        isDialogOpen={state.isDialogOpen}
        onOpenChange={(open) => {
          state.setIsDialogOpen(open);
          if (!open) state.setEditingProduct(null);
        }}
        businessId={businessId}
        initialData={state.editingProduct}
      />
      <BatchInsertDialog
        client={client}
        businessId={businessId}
        isOpen={batchOpen}
        onOpenChange={setBatchOpen}
      />
    </div>
  );
}

function CatalogScreen({ businessId }: { businessId: number }) {
  const state = useCatalogRouteState(supabase, businessId);
  return <CatalogView client={supabase} businessId={businessId} catalogProps={state} />;
}

export function CatalogPage() {
  const businessId = useTerminalStore((store) => store.terminalData?.businessId);
  if (!businessId) return null;
  return <CatalogScreen businessId={businessId} />;
}
