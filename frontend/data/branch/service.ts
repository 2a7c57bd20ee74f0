import type { BackendClient } from "@/data/client";
import type { BranchWithShops } from "./types";

// The business's active branches, each with all its shops.
export async function getBranchesWithShops(
  client: BackendClient,
  businessId: number,
): Promise<BranchWithShops[]> {
  const { data, error } = await client
    .from("Branch")
    .select("*, shops:Shop(*)")
    .eq("business_id", businessId)
    .eq("is_active", true);
  if (error) throw error;
  return (data ?? []) as BranchWithShops[];
}
