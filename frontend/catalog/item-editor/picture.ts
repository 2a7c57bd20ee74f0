// Checks on an item picture made before anything is uploaded, so the operator learns at
// once why a picture cannot be used instead of after the item is saved.
import { MAX_IMAGE_BYTES } from "@/data/images/upload";

const KNOWN_PICTURE_TYPES = ["image/jpeg", "image/png", "image/webp", "image/gif", "image/bmp"];

export const PICTURE_TYPE_REFUSED =
  "Formato de imagen no admitido. Elige una imagen JPG, PNG, WEBP, GIF o BMP.";
export const PICTURE_TOO_LARGE = "La imagen es demasiado grande (máximo 5MB)";

// The chosen file: only picture types the web view can decode and crop.
export function chosenPictureProblem(file: Blob): string | null {
  return KNOWN_PICTURE_TYPES.includes(file.type) ? null : PICTURE_TYPE_REFUSED;
}

// The cropped picture that would be uploaded: within the upload limit.
export function croppedPictureProblem(file: Blob): string | null {
  return file.size > MAX_IMAGE_BYTES ? PICTURE_TOO_LARGE : null;
}
