// The filter bar both lists of the cash screen share: a text search, the branch, one
// filter of the list's own, a reload, and room for the list's own action.
import { RefreshCw, Search } from "lucide-react";
import type { ReactNode } from "react";
import type { Branch } from "@/data/branch/types";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { mergeClassNames } from "@/ui/merge-class-names";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/ui/select";

export interface BranchChoice {
  selectedBranchId: number | null;
  onBranchChange(branchId: number): void;
  branches: readonly Pick<Branch, "id" | "name">[];
}

function BranchSelect({ selectedBranchId, onBranchChange, branches }: BranchChoice) {
  return (
    <Select
      value={selectedBranchId === null ? "" : String(selectedBranchId)}
      onValueChange={(value) => onBranchChange(Number(value))}
    >
      <SelectTrigger className="w-48" aria-label="Sucursal">
        <SelectValue placeholder="Sucursal" />
      </SelectTrigger>
      <SelectContent>
        {branches.map((branch) => (
          <SelectItem key={branch.id} value={String(branch.id)}>
            {branch.name}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

function SearchField({
  value,
  onChange,
  placeholder,
}: {
  value: string;
  onChange(text: string): void;
  placeholder: string;
}) {
  return (
    <div className="relative w-64">
      <Search className="absolute top-1/2 left-2 size-4 -translate-y-1/2 text-muted-foreground" />
      <Input
        className="pl-8"
        placeholder={placeholder}
        aria-label={placeholder}
        value={value}
        onChange={(event) => onChange(event.target.value)}
      />
    </div>
  );
}

function ReloadButton({ onClick, spinning }: { onClick(): void; spinning: boolean }) {
  return (
    <Button variant="outline" size="icon" aria-label="Recargar" onClick={onClick}>
      <RefreshCw className={mergeClassNames(spinning && "animate-spin")} />
    </Button>
  );
}

export interface ListToolbarProps<Filter extends string> extends BranchChoice {
  search: string;
  onSearchChange(text: string): void;
  searchPlaceholder: string;
  filterLabel: string;
  filter: Filter;
  onFilterChange(value: NoInfer<Filter>): void;
  filterOptions: readonly (readonly [Filter, string])[];
  list: { refetch(): unknown; isFetching: boolean };
  children?: ReactNode;
}

export function ListToolbar<Filter extends string>({
  search,
  onSearchChange,
  searchPlaceholder,
  selectedBranchId,
  onBranchChange,
  branches,
  filterLabel,
  filter,
  onFilterChange,
  filterOptions,
  list,
  children,
}: ListToolbarProps<Filter>) {
  return (
    <div className="flex flex-wrap items-center gap-2">
      <SearchField value={search} onChange={onSearchChange} placeholder={searchPlaceholder} />
      <BranchSelect
        selectedBranchId={selectedBranchId}
        onBranchChange={onBranchChange}
        branches={branches}
      />
      <Select value={filter} onValueChange={(value) => onFilterChange(value as Filter)}>
        <SelectTrigger className="w-44" aria-label={filterLabel}>
          <SelectValue placeholder={filterLabel} />
        </SelectTrigger>
        <SelectContent>
          {filterOptions.map(([value, label]) => (
            <SelectItem key={value} value={value}>
              {label}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      <ReloadButton onClick={() => void list.refetch()} spinning={list.isFetching} />
      {children}
    </div>
  );
}
