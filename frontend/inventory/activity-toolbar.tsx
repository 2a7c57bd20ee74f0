import { ClipboardListIcon, RefreshCwIcon } from "lucide-react";
import type { PosOperator } from "@/data/operator/types";
import { Button } from "@/ui/button";
import { mergeClassNames } from "@/ui/merge-class-names";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";
import { ALL_PEOPLE, operatorFilterValue } from "./activity-people";
import { BranchSelect, type BranchOption } from "./stock-fields";

export interface ActivityToolbarProps {
  personFilter: string;
  onPersonFilterChange: (filter: string) => void;
  people: readonly Pick<PosOperator, "id" | "name">[];
  selectedBranchId: number | null;
  onBranchChange: (branchId: number) => void;
  branches: readonly BranchOption[];
  onNewAudit: () => void;
  onRefresh: () => void;
  isRefreshing: boolean;
}

export function ActivityToolbar({
  personFilter,
  onPersonFilterChange,
  people,
  selectedBranchId,
  onBranchChange,
  branches,
  onNewAudit,
  onRefresh,
  isRefreshing,
}: ActivityToolbarProps) {
  const noBranch = !selectedBranchId;
  return (
    <div className="flex flex-wrap items-center gap-2">
      <BranchSelect
        branches={branches}
        value={selectedBranchId}
        onChange={onBranchChange}
        placeholder="Seleccione una Sucursal"
        className="w-56"
      />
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
      <Button
        variant="outline"
        size="icon"
        title="Refrescar actividad"
        aria-label="Refrescar actividad"
        disabled={noBranch || isRefreshing}
        onClick={onRefresh}
      >
        <RefreshCwIcon className={mergeClassNames(isRefreshing && "animate-spin")} />
      </Button>
      <Button className="ml-auto" disabled={noBranch} onClick={onNewAudit}>
        <ClipboardListIcon />
        Nueva Auditoría
      </Button>
    </div>
  );
}
