// Named price lists for alternative prices; they are created and renamed, never deleted.
import type { BackendClient } from "@/data/client";
import { useCreatePriceList, usePriceLists, useUpdatePriceList } from "@/data/catalog/hooks";
import type { PriceList } from "@/data/catalog/types";
import { Badge } from "@/ui/badge";
import { Card } from "@/ui/card";
import { EntryActions, FOUR_COLUMNS, ListTab } from "./list-tab-frame";
import { NameDialog } from "./name-dialog";

export function PriceListDialog({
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
  initialData: PriceList | null;
}) {
  const create = useCreatePriceList(client);
  const update = useUpdatePriceList(client);
  return (
    <NameDialog
      texts={{
        editTitle: "Editar Lista de Precios",
        newTitle: "Nueva Lista de Precios",
        placeholder: "Ej: Mayorista, Minorista, Rappi...",
        emptyName: "El nombre de la lista de precios es requerido",
        renamed: "Lista de precios actualizada",
        renameFailed: "Error al actualizar la lista de precios",
        created: "Lista de precios creada",
        createFailed: "Error al crear la lista de precios",
        createButton: "Crear Lista de Precios",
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

export function PriceListsTab({
  client,
  businessId,
}: {
  client: BackendClient;
  businessId: number;
}) {
  const priceLists = usePriceLists(client, businessId);
  return (
    <ListTab
      texts={{
        heading: "Listas de Precios",
        line: "Administra las diferentes listas de precios para tus productos (ej. Mayorista, Minorista, Rappi).",
        addButton: "Nueva Lista de Precios",
        loadFailure: "Error al cargar las listas de precios.",
        empty: "No hay listas de precios configuradas.",
        emptyButton: "Crear tu primera lista de precios",
      }}
      query={priceLists}
      gridClassName={FOUR_COLUMNS}
      renderCard={(list, edit) => (
        <Card key={list.id} className="flex-row items-center justify-between gap-2 p-4">
          <div className="flex min-w-0 items-center gap-2">
            <span className="truncate font-medium">{list.name}</span>
            {list.is_default && <Badge variant="secondary">Defecto</Badge>}
          </div>
          <EntryActions name={list.name} onEdit={edit} />
        </Card>
      )}
      renderDialog={(dialog) => (
        <PriceListDialog client={client} businessId={businessId} {...dialog} />
      )}
    />
  );
}
