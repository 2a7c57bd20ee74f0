import type { BranchStockPageParams } from "./types";

export const inventoryKeys = {
  all: ["inventory"] as const,
  branch: (branchId: number) => [...inventoryKeys.all, "branch", branchId] as const,
  // Under the branch's key, so refreshing a branch refreshes its pages too.
  branchPage: (params: BranchStockPageParams) =>
    [...inventoryKeys.branch(params.branchId), "paginated", params] as const,
  branchSearch: (branchId: number, search: string) =>
    [...inventoryKeys.branch(branchId), "search", search] as const,
  // Under the branch's key too; the ids sorted, so a choice in another order reads nothing new.
  branchItems: (branchId: number, itemIds: readonly number[]) =>
    [...inventoryKeys.branch(branchId), "items", [...itemIds].sort((a, b) => a - b)] as const,
  activities: ["inventory", "activity"] as const,
  activity: (branchId: number) => [...inventoryKeys.activities, branchId] as const,
  itemStock: (itemId: number) => [...inventoryKeys.all, "itemStock", itemId] as const,
};

export const taskKeys = {
  all: ["tasks"] as const,
  pending: (branchId: number, operatorId: number) =>
    [...taskKeys.all, "pending", branchId, operatorId] as const,
};
