// The image-upload exchange shared by business and item images: the Edge Function
// "cloudflare-image-upload" grants an upload address, and the file goes there by a plain PUT.
// The PUT uses the platform fetch directly, outside the backend client, so it never carries
// the terminal's or the operator's bearer to the image store.
import { edgeFunctionFailureText } from "@/data/edge-function";
import { z } from "zod/mini";
import type { BackendClient } from "@/data/client";
import type { ImageUploadType } from "@/data/domain";

export const MAX_IMAGE_BYTES = 5 * 1024 * 1024;

// For the image store's records: {businessId} for business images, plus itemId for items.
export interface ImageUploadTrace {
  businessId: number;
  itemId?: number;
}

export interface ImageUploadGrant {
  presignedUrl: string;
  url: string;
}

const grantSchema = z.object({
  presignedUrl: z.string().check(z.minLength(1)),
  url: z.string().check(z.minLength(1)),
});

// "image/png" gives "png"; a type without a subtype gives "bin".
export function imageFileExtension(mimeType: string): string {
  return mimeType.slice(mimeType.lastIndexOf("/") + 1) || "bin";
}

// Refuses a file over 5 MiB before anything is sent, then asks for an upload address.
export async function requestImageUpload(
  client: BackendClient,
  file: Blob,
  uploadType: ImageUploadType,
  trace: ImageUploadTrace,
): Promise<ImageUploadGrant> {
  if (file.size > MAX_IMAGE_BYTES) {
    throw new Error("La imagen es demasiado grande (máximo 5MB)");
  }
  const { data, error } = await client.functions.invoke("cloudflare-image-upload", {
    body: {
      fileExtension: imageFileExtension(file.type),
      contentType: file.type,
      fileSize: file.size,
      uploadType,
      trace,
    },
  });
  const grant = grantSchema.safeParse(data);
  if (error || !grant.success) {
    const reason = error
      ? await edgeFunctionFailureText(error)
      : "respuesta sin dirección de subida";
    throw new Error(`Error obteniendo permisos de subida: ${reason}`, { cause: error });
  }
  return grant.data;
}

// Only status 200 counts as stored; a failed connection is refused the same way.
export async function putImage(
  presignedUrl: string,
  body: BodyInit,
  headers: Record<string, string>,
): Promise<void> {
  let response: Response;
  try {
    response = await fetch(presignedUrl, { method: "PUT", headers, body });
  } catch (failure) {
    throw new Error("Error subiendo la imagen a Cloudflare", { cause: failure });
  }
  if (response.status !== 200) {
    throw new Error("Error subiendo la imagen a Cloudflare");
  }
}
