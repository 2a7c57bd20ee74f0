import { z } from "zod/mini";

export const shopSchema = z.object({
  id: z.number(),
  branch_id: z.number(),
  name: z.string(),
  channel_type: z.string(),
  is_active: z.boolean(),
  inner_name: z.nullable(z.string()),
});
export type Shop = z.infer<typeof shopSchema>;

export const branchSchema = z.object({
  id: z.number(),
  business_id: z.number(),
  name: z.string(),
  is_active: z.boolean(),
  // Where the branch is; the dashboard asks for them while any is missing.
  street_name: z.nullable(z.string()),
  street_number: z.nullable(z.string()),
  location: z.unknown(),
});
export type Branch = z.infer<typeof branchSchema>;

export const branchWithShopsSchema = z.extend(branchSchema, { shops: z.array(shopSchema) });
export type BranchWithShops = z.infer<typeof branchWithShopsSchema>;
