import { z } from "zod/mini";
import { orElse, rowsIn } from "@/data/rows";
import type { Branch } from "@/data/branch/types";
import { businessModuleSchema, type BusinessModule } from "@/data/plugins/types";

export const businessSchema = z.object({
  id: z.number(),
  name: z.string(),
  description: orElse(z.string(), null),
  slug: orElse(z.string(), null),
  logo: orElse(z.string(), null),
  banner: orElse(z.string(), null),
  // A business is published only when it says so.
  is_active: orElse(z.boolean(), false),
  address_id: orElse(z.number(), null),
  business_type_id: orElse(z.number(), null),
  updated_at: orElse(z.string(), null),
});
export type Business = z.output<typeof businessSchema>;

// The business row as read with its modules embedded; each module is a record of its own.
export const businessWithModulesSchema = z.extend(businessSchema, {
  BusinessModule: rowsIn(businessModuleSchema),
});

// A type is named by its Spanish text where the name is kept per language, else by its code.
function typeName({ display_name, code }: { display_name?: unknown; code: string }): string {
  if (typeof display_name === "string" && display_name) return display_name;
  if (display_name && typeof display_name === "object" && "es" in display_name) {
    const es = display_name.es;
    if (typeof es === "string" && es) return es;
  }
  return code;
}

export const businessTypeSchema = z.pipe(
  z.object({
    id: z.number(),
    is_active: orElse(z.boolean(), true),
    code: z.string(),
    display_name: z.optional(z.unknown()),
  }),
  z.transform((type) => ({ ...type, display_name: typeName(type) })),
);
export type BusinessType = z.output<typeof businessTypeSchema>;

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
