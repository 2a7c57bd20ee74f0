import type { Branch } from "@/data/branch/types";
import type { BusinessModule } from "@/data/plugins/types";

export interface Business {
  id: number;
  name: string;
  description: string | null;
  slug: string | null;
  logo: string | null;
  banner: string | null;
  is_active: boolean;
  address_id: number | null;
  business_type_id: number | null;
  updated_at: string | null;
}

export interface BusinessType {
  id: number;
  is_active: boolean;
  code: string;
  display_name: string;
}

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
