import type { BackendClient } from "@/data/client";
import { unwrap, rowOf, rowsOf } from "@/data/rows";
import { branchSchema } from "@/data/branch/types";
import type { ImageUploadType } from "@/data/domain";
import { putImage, requestImageUpload, type ImageUploadTrace } from "@/data/images/upload";
import {
  businessSchema,
  businessTypeSchema,
  businessWithModulesSchema,
  type Business,
  type BusinessDetail,
  type BusinessType,
  type BusinessUpdate,
} from "./types";

export async function getBusinessTypes(client: BackendClient): Promise<BusinessType[]> {
  const data = unwrap(
    await client
      .from("BusinessType")
      .select("*")
      .eq("is_active", true)
      .order("id", { ascending: true }),
  );
  return rowsOf(businessTypeSchema, data);
}

// Never throws: a business that cannot be read comes back as an empty detail, which the
// screens treat as a business that does not exist.
export async function getBusinessById(
  client: BackendClient,
  businessId: number,
): Promise<BusinessDetail> {
  const { data, error } = await client
    .from("Business")
    .select("*, BusinessModule(*)")
    .eq("id", businessId)
    .single();
  if (error) {
    console.error("🔥 Error de Supabase al buscar Business por ID:", error);
    return { business: null, branches: [], modules: [] };
  }
  const branches = await client
    .from("Branch")
    .select("*")
    .eq("business_id", businessId)
    .eq("is_active", true);
  if (branches.error) {
    console.error("🔥 Error de Supabase al cargar Branches:", branches.error);
  }
  const { BusinessModule: modules, ...business } = rowOf(businessWithModulesSchema, data);
  return {
    business,
    branches: branches.error ? [] : rowsOf(branchSchema, branches.data),
    modules,
  };
}

export async function updateBusiness(
  client: BackendClient,
  businessId: number,
  payload: BusinessUpdate,
): Promise<Business> {
  return rowOf(
    businessSchema,
    unwrap(
      await client
        .from("Business")
        .update({ ...payload, updated_at: new Date().toISOString() })
        .eq("id", businessId)
        .select()
        .single(),
    ),
  );
}

// A logo or banner: the file itself is the PUT's body, with only its content type.
export async function uploadBusinessImage(
  client: BackendClient,
  file: File,
  uploadType: ImageUploadType,
  trace: ImageUploadTrace,
): Promise<{ url: string }> {
  const grant = await requestImageUpload(client, file, uploadType, trace);
  await putImage(grant.presignedUrl, file, { "Content-Type": file.type });
  return { url: grant.url };
}
