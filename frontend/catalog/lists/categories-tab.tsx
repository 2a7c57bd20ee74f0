// Item categories: a card per active category, created and renamed by name, hidden on delete.
import { Pencil, Trash2 } from "lucide-react";
import { useState } from "react";
import { toast } from "sonner";
import type { BackendClient } from "@/data/client";
import {
  useCategories,
  useCreateCategory,
  useDeleteCategory,
  useUpdateCategory,
} from "@/data/catalog/hooks";
import type { ItemCategory } from "@/data/catalog/types";
import { Button } from "@/ui/button";
import { Card } from "@/ui/card";
import { errorTextOr } from "../error-text";
import { FOUR_COLUMNS, ListTabFrame } from "./list-tab-frame";
import { NameDialog } from "./name-dialog";

export function CategoryDialog({
  client,
  businessId,
  open,
  onOpenChange,
  initialData,
}: {
  client: BackendClient;
  businessId: number;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  initialData: ItemCategory | null;
}) {
  const create = useCreateCategory(client);
  const update = useUpdateCategory(client);
  return (
    <NameDialog
      texts={{
        editTitle: "Editar Categoría",
        newTitle: "Nueva Categoría",
        placeholder: "Ej: Bebidas, Postres...",
        emptyName: "El nombre de la categoría es requerido",
        renamed: "Categoría actualizada",
        renameFailed: "Error al actualizar la categoría",
        created: "Categoría creada",
        createFailed: "Error al crear la categoría",
        createButton: "Crear Categoría",
      }}
      open={open}
      onOpenChange={onOpenChange}
      initialData={initialData}
      rename={(params) => update.mutateAsync(params)}
      create={(name) => create.mutateAsync({ businessId, name })}
      pending={create.isPending || update.isPending}
    />
  );
}

export function CategoriesTab({
  client,
  businessId,
}: {
  client: BackendClient;
  businessId: number;
}) {
  const categories = useCategories(client, businessId);
  const remove = useDeleteCategory(client);
  const [dialog, setDialog] = useState<{ entry: ItemCategory | null } | null>(null);

  function confirmDelete(category: ItemCategory) {
    if (
      !window.confirm(
        "¿Estás seguro de que deseas eliminar esta categoría? Solo se ocultará de la lista si no tiene artículos asociados.",
      )
    ) {
      return;
    }
    remove.mutateAsync(category.id).then(
      () => toast.success("Categoría eliminada"),
      (error: unknown) => toast.error(errorTextOr(error, "Error al eliminar la categoría")),
    );
  }

  const rows = categories.data ?? [];
  return (
    <>
      <ListTabFrame
        texts={{
          heading: "Categorías de Artículos",
          line: "Organiza tus productos en categorías para facilitar la búsqueda.",
          addButton: "Nueva Categoría",
          loadFailure: "Error al cargar las categorías.",
          empty: "No hay categorías configuradas.",
          emptyButton: "Crear tu primera categoría",
        }}
        isLoading={categories.isLoading}
        failed={categories.isError}
        isEmpty={rows.length === 0}
        onAdd={() => setDialog({ entry: null })}
        gridClassName={FOUR_COLUMNS}
      >
        {rows.map((category) => (
          <Card key={category.id} className="flex-row items-center justify-between p-4">
            <span className="font-medium">{category.name}</span>
            <div className="flex gap-1">
              <Button
                variant="ghost"
                size="icon"
                aria-label={`Editar ${category.name}`}
                onClick={() => setDialog({ entry: category })}
              >
                <Pencil />
              </Button>
              <Button
                variant="ghost"
                size="icon"
                aria-label={`Eliminar ${category.name}`}
                onClick={() => confirmDelete(category)}
              >
                <Trash2 />
              </Button>
            </div>
          </Card>
        ))}
      </ListTabFrame>
      <CategoryDialog
        client={client}
        businessId={businessId}
        open={dialog !== null}
        onOpenChange={(open) => {
          if (!open) setDialog(null);
        }}
        initialData={dialog?.entry ?? null}
      />
    </>
  );
}
