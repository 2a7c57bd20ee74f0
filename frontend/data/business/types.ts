import { z } from "zod/mini";
import type { Branch } from "@/data/branch/types";
import { businessModuleSchema, type BusinessModule } from "@/data/plugins/types";

export const businessSchema = z.object({
  id: z.number(),
  name: z.string(),
  description: z.nullable(z.string()),
  slug: z.nullable(z.string()),
  logo: z.nullable(z.string()),
  banner: z.nullable(z.string()),
  is_active: z.boolean(),
  address_id: z.nullable(z.number()),
  business_type_id: z.nullable(z.number()),
  updated_at: z.nullable(z.string()),
});
export type Business = z.infer<typeof businessSchema>;

// The business row as read with its modules embedded.
export const businessWithModulesSchema = z.extend(businessSchema, {
  BusinessModule: z.pipe(
    z.nullish(z.array(businessModuleSchema)),
    z.transform((modules) => modules ?? []),
  ),
});

export const businessTypeSchema = z.object({
  id: z.number(),
  is_active: z.boolean(),
  code: z.string(),
  display_name: z.string(),
});
export type BusinessType = z.infer<typeof businessTypeSchema>;

export interface BusinessDetail {
  business: Business | null;
  branches: Branch[];
  modules: BusinessModule[];
}

export type BusinessUpdate = Partial<
  Pick<
    Business,
    | "name"
    | "description"
    | "slug"
    | "logo"
    | "banner"
    | "is_active"
    | "address_id"
    | "business_type_id"
  >
>;
