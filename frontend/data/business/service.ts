import type { BackendClient } from "@/data/client";
import { rowOf, rowsIn, rowsOf, unwrap } from "@/data/rows";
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

const NO_BUSINESS: BusinessDetail = { business: null, branches: [], modules: [] };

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
    return NO_BUSINESS;
  }
  const read = businessWithModulesSchema.safeParse(data);
  if (!read.success) {
    console.error("🔥 Business con otra forma:", read.error.issues, data);
    return NO_BUSINESS;
  }
  const branches = await client
    .from("Branch")
    .select("*")
    .eq("business_id", businessId)
    .eq("is_active", true);
  if (branches.error) {
    console.error("🔥 Error de Supabase al cargar Branches:", branches.error);
  }
  // Branches that cannot be read are left out like any failed read of them.
  const activeBranches = branches.error ? undefined : rowsIn(branchSchema).safeParse(branches.data);
  if (activeBranches && !activeBranches.success) {
    console.error("🔥 Branches con otra forma:", activeBranches.error.issues, branches.data);
  }
  const { BusinessModule: modules, ...business } = read.data;
  return { business, branches: activeBranches?.data ?? [], modules };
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
