import { RefreshCwIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "@/ui/button";
import { mergeClassNames } from "@/ui/merge-class-names";
import { BranchSelect, type BranchOption } from "./stock-fields";

export interface BranchToolbarProps {
  selectedBranchId: number | null;
  onBranchChange: (branchId: number) => void;
  branches: readonly BranchOption[];
  onRefresh: () => void;
  isRefreshing: boolean;
}

// The row above a branch's stock views: the branch, the view's own filter, a refresh button
// and the view's main action. Refresh and action wait until a branch is chosen.
export function BranchToolbar({
  selectedBranchId,
  onBranchChange,
  branches,
  onRefresh,
  isRefreshing,
  refreshLabel,
  filter,
  action,
}: BranchToolbarProps & {
  refreshLabel: string;
  filter: ReactNode;
  action: { icon: ReactNode; label: string; onClick: () => void };
}) {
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
      {filter}
      <Button
        variant="outline"
        size="icon"
        title={refreshLabel}
        aria-label={refreshLabel}
        disabled={noBranch || isRefreshing}
        onClick={onRefresh}
      >
        <RefreshCwIcon className={mergeClassNames(isRefreshing && "animate-spin")} />
      </Button>
      <Button className="ml-auto" disabled={noBranch} onClick={action.onClick}>
        {action.icon}
        {action.label}
      </Button>
    </div>
  );
}
