import { ClipboardListIcon } from "lucide-react";
import type { PosOperator } from "@/data/operator/types";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { ALL_PEOPLE, operatorFilterValue } from "./activity-people";
import { BranchToolbar, type BranchToolbarProps } from "./branch-toolbar";

export interface ActivityToolbarProps extends BranchToolbarProps {
  personFilter: string;
  onPersonFilterChange: (filter: string) => void;
  people: readonly Pick<PosOperator, "id" | "name">[];
  onNewAudit: () => void;
}

export function ActivityToolbar({
  personFilter,
  onPersonFilterChange,
  people,
  onNewAudit,
  ...toolbar
}: ActivityToolbarProps) {
  return (
    <BranchToolbar
      {...toolbar}
      refreshLabel="Refrescar actividad"
      action={{ icon: <ClipboardListIcon />, label: "Nueva Auditoría", onClick: onNewAudit }}
      filter={
        <Select value={personFilter} onValueChange={onPersonFilterChange}>
          <SelectTrigger className="w-56" aria-label="Todas las personas">
            <SelectValue placeholder="Todas las personas" />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value={ALL_PEOPLE}>Todas las personas</SelectItem>
            {people.map((person) => (
              <SelectItem key={person.id} value={operatorFilterValue(person.id)}>
                {person.name}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
      }
    />
  );
}
