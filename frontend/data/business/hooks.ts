import { queryOptions, useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import type { ImageUploadType } from "@/data/domain";
import type { MaybeId } from "@/data/ids";
import type { ImageUploadTrace } from "@/data/images/upload";
import { idQuery } from "@/data/queries";
import { terminalContextKeys } from "@/data/terminal/keys";
import { businessKeys } from "./keys";
import { getBusinessById, getBusinessTypes, updateBusiness, uploadBusinessImage } from "./service";
import type { BusinessUpdate } from "./types";

export const businessQuery = idQuery(businessKeys.detail, getBusinessById);

export function businessTypesQuery(client: BackendClient) {
  return queryOptions({
    queryKey: businessKeys.types,
    queryFn: () => getBusinessTypes(client),
  });
}

export function useBusiness(client: BackendClient, businessId: MaybeId) {
  return useQuery(businessQuery(client, businessId));
}

export function useBusinessTypes(client: BackendClient) {
  return useQuery(businessTypesQuery(client));
}

export function useUpdateBusiness(client: BackendClient) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: ({ businessId, payload }: { businessId: number; payload: BusinessUpdate }) =>
      updateBusiness(client, businessId, payload),
    // The header shows the business's name and logo through the terminal context.
    onSuccess: () =>
      Promise.all([
        queryClient.invalidateQueries({ queryKey: businessKeys.all }),
        queryClient.invalidateQueries({ queryKey: terminalContextKeys.all }),
      ]),
  });
}

export function useUploadBusinessImage(client: BackendClient) {
  return useMutation({
    mutationFn: ({
      file,
      uploadType,
      trace,
    }: {
      file: File;
      uploadType: ImageUploadType;
      trace: ImageUploadTrace;
    }) => uploadBusinessImage(client, file, uploadType, trace),
  });
}
