// Runs the item save with the data layer's mutations and tells the operator how it went.
import { useState } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import {
  useCreateCategory,
  useCreateVariantGroup,
  useDeleteVariantGroup,
  useUpdateVariantGroup,
  useUploadItemImage,
  useUpsertItem,
} from "@/data/catalog/hooks";
import { findCreatedItem, itemsBeforeCreate } from "@/data/catalog/look-ups";
import { errorTextOr } from "@/data/domain";
import { saveItem, type SaveRequest } from "./save-item";

const IMAGE_TOAST = "image-upload";

interface Options {
  businessId: number;
  itemId: number | null;
  storedImageUrl: string | null;
  onSuccess: () => void;
}

export function useItemFormSubmit(client: BackendClient, options: Options) {
  const [isSubmittingForm, setIsSubmittingForm] = useState(false);
  const createCategory = useCreateCategory(client);
  const upsertItem = useUpsertItem(client);
  const uploadImage = useUploadItemImage(client);
  const createGroup = useCreateVariantGroup(client);
  const updateGroup = useUpdateVariantGroup(client);
  const deleteGroup = useDeleteVariantGroup(client);

  async function submitForm(
    request: Omit<SaveRequest, "businessId" | "itemId" | "storedImageUrl">,
  ) {
    setIsSubmittingForm(true);
    try {
      const outcome = await saveItem(
        {
          createCategory: (params) => createCategory.mutateAsync(params),
          upsertItem: (input) => upsertItem.mutateAsync(input),
          itemsBeforeCreate: (input) => itemsBeforeCreate(client, input),
          findCreatedItem: (sent) => findCreatedItem(client, sent),
          deleteVariantGroup: ({ id }) => deleteGroup.mutateAsync({ id }),
          updateVariantGroup: (input) => updateGroup.mutateAsync(input),
          createVariantGroup: (input) => createGroup.mutateAsync(input),
          uploadImage: (params) => {
            toast.loading("Guardando imagen...", { id: IMAGE_TOAST });
            return uploadImage.mutateAsync(params);
          },
          now: () => Date.now(),
        },
        { ...request, ...options },
      );
      if (outcome.kind === "refused") {
        toast.error(outcome.message);
        return;
      }
      if (outcome.image === "saved") toast.success("Imagen guardada", { id: IMAGE_TOAST });
      if (outcome.image === "failed") {
        console.error(outcome.imageError);
        toast.error("El artículo se guardó, pero hubo un error con la imagen", {
          id: IMAGE_TOAST,
        });
      }
      toast.success(
        options.itemId ? "Artículo actualizado con éxito" : "Artículo creado con éxito",
      );
      options.onSuccess();
    } catch (error) {
      toast.error(errorTextOr(error, "Ocurrió un error al guardar el artículo"));
    } finally {
      setIsSubmittingForm(false);
    }
  }

  return { submitForm, isSubmittingForm };
}
