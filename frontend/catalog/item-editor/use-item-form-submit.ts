// Runs the item save with the data layer's mutations and tells the operator how it went. Each
// write has the answer time limit, so the editor is never left saving; a new item whose first
// write can't be told made or not stays in doubt beside the form until a save finds it or the
// operator says what became of it.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { toast } from "@/ui/toast";
import type { BackendClient } from "@/data/client";
import {
  useCreateCategory,
  useCreateItem,
  useCreateVariantGroup,
  useDeleteVariantGroup,
  useUpdateVariantGroup,
  useUploadItemImage,
  useUpsertItem,
} from "@/data/catalog/hooks";
import { itemKeys } from "@/data/catalog/keys";
import { errorTextOr } from "@/data/domain";
import { invalidateKeys } from "@/data/mutations";
import { useWriteInDoubt } from "@/data/use-write-in-doubt";
import { withinTimeLimit } from "@/data/write-once";
import { saveItem, type SaveRequest } from "./save-item";

const limited =
  <A, R>(write: (argument: A) => Promise<R>) =>
  (argument: A) =>
    withinTimeLimit(write(argument));

const IMAGE_TOAST = "image-upload";

type FormRequest = Omit<SaveRequest, "businessId" | "itemId" | "storedImageUrl">;

interface Options {
  businessId: number;
  itemId: number | null;
  storedImageUrl: string | null;
  onSuccess: () => void;
}

export function useItemFormSubmit(client: BackendClient, options: Options) {
  const queryClient = useQueryClient();
  const write = useWriteInDoubt();
  const createCategory = useCreateCategory(client);
  const createItem = useCreateItem(client);
  const upsertItem = useUpsertItem(client);
  const uploadImage = useUploadItemImage(client);
  const createGroup = useCreateVariantGroup(client);
  const updateGroup = useUpdateVariantGroup(client);
  const deleteGroup = useDeleteVariantGroup(client);

  async function save(request: FormRequest) {
    write.clearDoubt();
    try {
      const outcome = await saveItem(
        {
          createCategory: limited(createCategory.mutateAsync),
          upsertItem: limited(upsertItem.mutateAsync),
          createItem: createItem.mutateAsync,
          deleteVariantGroup: limited(({ id }) => deleteGroup.mutateAsync({ id })),
          updateVariantGroup: limited(updateGroup.mutateAsync),
          createVariantGroup: limited(createGroup.mutateAsync),
          uploadImage: limited((params) => {
            toast.loading("Guardando imagen...", { id: IMAGE_TOAST });
            return uploadImage.mutateAsync(params);
          }),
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
      // Saved after the editor was closed: told, and nothing else follows.
      if (!write.isLeft()) options.onSuccess();
    } catch (error) {
      if (!write.holdDoubt(error)) {
        toast.error(errorTextOr(error, "Ocurrió un error al guardar el artículo"));
      }
    }
  }

  // A closed editor shows no doubt: the next save of the item finds it again. Closed while a
  // save is under way, its outcome is told when it comes.
  const { leave, clearDoubt } = write;
  const editorClosed = useCallback(() => {
    leave();
    clearDoubt();
  }, [leave, clearDoubt]);

  // The operator says the item in doubt was made: the editor is done as if saved, and the
  // catalog shows what the backend holds.
  function saidRecorded() {
    write.decide("recorded");
    void invalidateKeys(queryClient, [itemKeys.list]);
    options.onSuccess();
  }

  return {
    submitForm: (request: FormRequest) => write.submit(() => save(request)),
    isSubmittingForm: write.busy,
    inDoubt: write.doubt,
    saidRecorded,
    saidNotRecorded: () => write.decide("not-recorded"),
    editorClosed,
  };
}
