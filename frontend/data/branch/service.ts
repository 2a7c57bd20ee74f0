import type { BackendClient } from "@/data/client";
import { rowsOf, unwrap } from "@/data/rows";
import { branchWithShopsSchema, type BranchWithShops } from "./types";

// The business's active branches, each with all its shops.
export async function getBranchesWithShops(
  client: BackendClient,
  businessId: number,
): Promise<BranchWithShops[]> {
  const data = unwrap(
    await client
      .from("Branch")
      .select("*, shops:Shop(*)")
      .eq("business_id", businessId)
      .eq("is_active", true),
  );
  return rowsOf(branchWithShopsSchema, data);
}
