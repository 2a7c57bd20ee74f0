import { z } from "zod/mini";
import { orElse, rowsIn } from "@/data/rows";

export const shopSchema = z.pipe(
  z.object({
    id: z.number(),
    branch_id: z.number(),
    name: z.string(),
    channel_type: z.string(),
    // A shop is closed only when it says so.
    is_active: orElse(z.boolean(), true),
    inner_name: orElse(z.string(), null),
  }),
  // Staff know a shop by its inner name; one without (a web shop may have none) goes by its
  // own, so no list offers it as an entry without a name.
  z.transform(({ inner_name, ...shop }) => ({
    ...shop,
    inner_name: inner_name?.trim() || shop.name,
  })),
);
export type Shop = z.output<typeof shopSchema>;

export const branchSchema = z.object({
  id: z.number(),
  business_id: z.number(),
  name: z.string(),
  is_active: orElse(z.boolean(), true),
  // Where the branch is; the dashboard asks for them while any is missing.
  street_name: orElse(z.string(), null),
  street_number: orElse(z.string(), null),
  location: orElse(z.unknown(), null),
});
export type Branch = z.output<typeof branchSchema>;

// A branch with its shops, each a record of its own.
export const branchWithShopsSchema = z.extend(branchSchema, { shops: rowsIn(shopSchema) });
export type BranchWithShops = z.output<typeof branchWithShopsSchema>;
