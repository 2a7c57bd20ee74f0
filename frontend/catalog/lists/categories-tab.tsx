// Item categories: a card per active category, created and renamed by name, hidden on delete.
import type { BackendClient } from "@/data/client";
import {
  useCategories,
  useCreateCategory,
  useDeleteCategory,
  useUpdateCategory,
} from "@/data/catalog/hooks";
import type { ItemCategory } from "@/data/catalog/types";
import { Card } from "@/ui/card";
import { confirmAndDelete, EntryActions, FOUR_COLUMNS, ListTab } from "./list-tab-frame";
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
  return (
    <ListTab
      texts={{
        heading: "Categorías de Artículos",
        line: "Organiza tus productos en categorías para facilitar la búsqueda.",
        addButton: "Nueva Categoría",
        loadFailure: "Error al cargar las categorías.",
        empty: "No hay categorías configuradas.",
        emptyButton: "Crear tu primera categoría",
      }}
      query={categories}
      gridClassName={FOUR_COLUMNS}
      renderCard={(category, edit) => (
        <Card key={category.id} className="flex-row items-center justify-between p-4">
          <span className="font-medium">{category.name}</span>
          <EntryActions
            name={category.name}
            onEdit={edit}
            onDelete={() =>
              confirmAndDelete(
                "¿Estás seguro de que deseas eliminar esta categoría? Solo se ocultará de la lista si no tiene artículos asociados.",
                () => remove.mutateAsync(category.id),
                { done: "Categoría eliminada", failed: "Error al eliminar la categoría" },
              )
            }
          />
        </Card>
      )}
      renderDialog={(dialog) => (
        <CategoryDialog client={client} businessId={businessId} {...dialog} />
      )}
    />
  );
}
