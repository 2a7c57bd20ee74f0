// Variant groups shared across the business: a card per group with its rules and options.
import type { BackendClient } from "@/data/client";
import { useDeleteVariantGroup, useVariantGroups } from "@/data/catalog/hooks";
import type { VariantGroupWithOptions } from "@/data/catalog/types";
import { formatCurrency, selectionTypeLabels } from "@/data/domain";
import { Badge } from "@/ui/badge";
import { Card } from "@/ui/card";
import { confirmAndDelete, EntryActions, ListTab, THREE_COLUMNS } from "./list-tab-frame";
import { VariantGroupDialog } from "./variant-group-dialog";

export function selectionTypeLabel(type: string): string {
  return type === "single" || type === "multi" ? selectionTypeLabels[type] : "Multi-Slot";
}

function VariantGroupCard({
  group,
  onEdit,
  onDelete,
}: {
  group: VariantGroupWithOptions;
  onEdit: () => void;
  onDelete: () => void;
}) {
  return (
    <Card className="gap-3 p-4">
      <div className="flex items-start justify-between gap-2">
        <div>
          <h3 className="font-semibold">{group.name}</h3>
          <p className="text-xs text-muted-foreground">
            {selectionTypeLabel(group.selection_type)} ·{" "}
            {group.is_required ? "Obligatorio" : "Opcional"} · Min: {group.min_selections} / Max:{" "}
            {group.max_selections}
          </p>
        </div>
        <EntryActions name={group.name} onEdit={onEdit} onDelete={onDelete} />
      </div>
      <div className="flex flex-wrap gap-1">
        {group.options.length === 0 && (
          <span className="text-xs text-muted-foreground">Sin opciones configuradas</span>
        )}
        {group.options.map((option) => (
          <Badge key={option.id} variant="secondary">
            {option.name}
            {option.price_delta > 0 && ` (+${formatCurrency(option.price_delta)})`}
          </Badge>
        ))}
      </div>
    </Card>
  );
}

export function VariantGroupsTab({
  client,
  businessId,
}: {
  client: BackendClient;
  businessId: number;
}) {
  const groups = useVariantGroups(client, businessId);
  const remove = useDeleteVariantGroup(client);
  return (
    <ListTab
      texts={{
        heading: "Variantes",
        line: "Gestiona los tamaños, extras, sabores y otras opciones para tus productos.",
        addButton: "Nueva Variante",
        loadFailure: "Error al cargar los variantes.",
        empty: "No hay grupos de variantes configurados.",
        emptyButton: "Crear tu primer grupo",
      }}
      query={groups}
      gridClassName={THREE_COLUMNS}
      renderCard={(group, edit) => (
        <VariantGroupCard
          key={group.id}
          group={group}
          onEdit={edit}
          onDelete={() =>
            confirmAndDelete(
              "¿Estás seguro de que deseas eliminar este grupo de variantes?",
              () => remove.mutateAsync({ id: group.id }),
              { done: "Grupo eliminado", failed: "Error al eliminar el grupo" },
            )
          }
        />
      )}
      renderDialog={(dialog) => (
        <VariantGroupDialog client={client} businessId={businessId} {...dialog} />
      )}
    />
  );
}
